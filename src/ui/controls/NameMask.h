#pragma once

#include <QString>
#include <string>
#include <string_view>
#include <vector>

// A mask as the file list applies it: cut at ';' into patterns, each matched against a name
// as the user sees it (decoded), letters without regard to case by Unicode case folding.
class NameMask {
public:
    // mask: the bytes typed (UTF-8).
    explicit NameMask(std::string_view mask);

    // How many of the patterns match a name. bytes: the name as the file system gave it;
    // text: its decoded form, or a null string, which is then filled in where the match
    // needs it (names that are not plain ASCII).
    unsigned count(std::string_view bytes, QString& text) const;

private:
    std::vector<std::string> folded_;  // each pattern, case folded, as UTF-8
    unsigned everyName_ = 0;           // patterns that match every name
    mutable std::string scratch_;      // an ASCII name folded, reused from name to name
};
