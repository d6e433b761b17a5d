#pragma once

#include <string>
#include <vector>

// Files of a test's folder as the test sees them, whatever wrote them.
std::string contentOf(const std::string& path);  // the whole content; empty when there is none
void writeFile(const std::string& path, const std::string& content);
std::vector<std::string> namesIn(const std::string& folder);  // sorted by bytes, without "." and ".."
