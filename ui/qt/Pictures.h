#pragma once
// The screens' pictures on Qt, decoded with libjpeg-turbo from the copies built into the
// program: the title picture at once, the others on a background thread once DecodeRest is
// called (the program calls it a second after the title screen has been painted), or at the
// latest when one of them is first asked for. A riddle set's pictures take the place of the
// built-in ones of the same names (UseSetPictures); DecodeAhead decodes them on a thread of
// their own, as the set is checked whole before the title screen shows (Problem). The Windows
// backend's pictures (ui/win32/Pictures.h) have the same members.
#include <QImage>
#include <future>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "media/BuiltInPictures.h"

namespace erudion {

class PictureStore {
  public:
    // The pictures built into the program.
    PictureStore();
    // These pictures instead (a test's, possibly broken ones).
    explicit PictureStore(std::vector<media::EmbeddedPicture> pictures);
    ~PictureStore();
    // A picture of a riddle set: its name ("stage01.jpg") and its JPEG bytes.
    struct SetPicture {
        std::string name;
        std::span<const unsigned char> bytes;
    };
    // These pictures instead of the built-in ones of the same names. The bytes must stay valid
    // as long as this store.
    void UseSetPictures(std::vector<SetPicture> pictures);
    // Starts decoding the set's pictures on a thread of their own (once; the title picture is
    // decoded already).
    void DecodeAhead();
    // Why a picture cannot be shown (the decoder's words), waiting for the set's pictures to be
    // decoded; empty when it can.
    std::string Problem(const std::string& name);
    // Starts decoding every other picture on a background thread (once).
    void DecodeRest();
    // Waits for the picture if it is still being decoded; a null image if it cannot be had
    // (said once on stderr).
    QImage Get(const std::string& name);

  private:
    struct Decoded {
        QImage image;
        std::string problem;
    };
    // The set's pictures, once decoded, among the others.
    void TakeSetPictures();

    std::vector<media::EmbeddedPicture> pictures_;
    std::map<std::string, QImage> ready_;
    std::map<std::string, std::string> problems_;
    std::vector<SetPicture> setPictures_;
    bool started_ = false;
    std::future<std::map<std::string, QImage>> rest_;
    std::future<std::map<std::string, Decoded>> set_;
};

}  // namespace erudion
