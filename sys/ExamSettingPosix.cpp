#include <sys/stat.h>

#include "sys/ExamSetting.h"

namespace erudion {

bool ExamSettingOn(const std::string& file) {
    // Whatever the name is (an empty file, a link, a folder): only root can put it there.
    struct stat status {};
    return ::stat(file.c_str(), &status) == 0;
}

}  // namespace erudion
