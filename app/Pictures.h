#pragma once
// Where the screens' pictures come from: decoded from the copies built into the program, the
// title picture at once, the others on a background thread while the title screen is read.
#include <QImage>
#include <future>
#include <map>
#include <string>
#include <vector>

#include "assets/Pictures.h"

namespace erudion {

class PictureStore {
public:
    // The pictures built into the program.
    PictureStore();
    // These pictures instead (a test's, possibly broken ones).
    explicit PictureStore(std::vector<assets::EmbeddedPicture> pictures);
    ~PictureStore();
    // Waits for the picture if it is still being decoded; a null image if it cannot be had
    // (said once on stderr).
    QImage Get(const std::string& name);

private:
    std::vector<assets::EmbeddedPicture> pictures_;
    std::map<std::string, QImage> ready_;
    std::future<std::map<std::string, QImage>> rest_;
};

}  // namespace erudion
