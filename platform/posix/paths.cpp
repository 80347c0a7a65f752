#include "platform/posix/paths.h"
#include "platform/posix/system.h"

#include <cctype>

namespace tamsel::posix {

std::string MapPath(const std::string& hostPath) {
    std::string rest = hostPath;
    std::string prefix;
    if (hostPath.size() >= 2 && hostPath[1] == ':' &&
        std::isalpha(static_cast<unsigned char>(hostPath[0]))) {
        prefix = Home() + "/drive_" +
                 static_cast<char>(std::tolower(static_cast<unsigned char>(hostPath[0])));
        rest = hostPath.substr(2);
        if (!rest.empty() && rest[0] != '\\' && rest[0] != '/')
            rest.insert(rest.begin(), '/');
    }
    for (char& c : rest) {
        if (c == '\\')
            c = '/';
    }
    return prefix + rest;
}

}  // namespace tamsel::posix
