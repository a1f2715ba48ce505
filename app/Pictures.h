#pragma once
// Where the screens' pictures come from: decoded from the copies built into the program, the
// title picture at once, the others on a background thread once StartDecoding is called (the
// program calls it when the title screen has been painted), or at the latest when one of them
// is first asked for.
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
    // Starts decoding every picture but the title picture on a background thread (once).
    void StartDecoding();
    // Waits for the picture if it is still being decoded; a null image if it cannot be had
    // (said once on stderr).
    QImage Get(const std::string& name);

  private:
    std::vector<assets::EmbeddedPicture> pictures_;
    std::map<std::string, QImage> ready_;
    bool started_ = false;
    std::future<std::map<std::string, QImage>> rest_;
};

}  // namespace erudion
