#include "platform/linux/Sysfs.h"

#include <fstream>

namespace Reassembly::platform {

std::string readAttribute(const std::filesystem::path& path) {
    std::string line;
    std::ifstream file(path);
    std::getline(file, line);
    line.erase(line.find_last_not_of(' ') + 1);
    return line;
}

}  // namespace Reassembly::platform
