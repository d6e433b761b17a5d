/*
 * Plain helpers that read, write and list files and report no error: a file or folder that cannot
 * be opened simply reads as empty.
 */
#include "Files.h"

#include <algorithm>
#include <dirent.h>
#include <fstream>
#include <sstream>

std::string contentOf(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

void writeFile(const std::string& path, const std::string& content) {
    std::ofstream f(path, std::ios::binary);
    f << content;
}

std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* d = ::opendir(folder.c_str())) {
        while (const dirent* e = ::readdir(d)) {
            const std::string name = e->d_name;
            if (name != "." && name != "..") names.push_back(name);
        }
        ::closedir(d);
    }
    // readdir promises no order, so sorting lets a test compare the whole list.
    std::sort(names.begin(), names.end());
    return names;
}
