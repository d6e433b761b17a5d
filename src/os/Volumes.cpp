#include "os/Volumes.h"

namespace os {

std::string bracketedLabel(std::string_view label) {
    std::string text(1, '[');  // appended, not "[" + label: GCC 12 -O3 warns falsely of that
    text += label;
    text += ']';
    return text;
}

}  // namespace os
