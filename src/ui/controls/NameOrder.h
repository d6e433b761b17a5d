#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

// The order in which the folder list and the file list show names: ascending by the user's
// collation with letter case ignored, names of equal text by their bytes; the result holds
// indexes into bytes. Names are decoded only where the order needs their text.
std::vector<std::uint32_t> nameOrder(const std::vector<std::string_view>& bytes);
// The same for count names, name i given by bytes(i), for a caller whose names lie elsewhere.
using NameOf = std::function<std::string_view(std::uint32_t)>;
std::vector<std::uint32_t> nameOrder(std::size_t count, const NameOf& bytes);
