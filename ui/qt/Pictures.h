#pragma once
// The screens' pictures on Qt, decoded with libjpeg-turbo from the copies built into the
// program: the title picture at once, the others on a background thread once DecodeRest is
// called (the program calls it a second after the title screen has been painted), or at the
// latest when one of them is first asked for. A riddle set's pictures take the place of the
// built-in ones of the same names (UseSetPictures): before the title screen only their headers
// are read (HeaderProblem); DecodeRest decodes them on a thread of their own, and the program
// waits for that before a run starts (SetDecoded, Problem). The Windows backend's pictures
// (ui/win32/Pictures.h) have the same members.
#include <QImage>
#include <future>
#include <map>
#include <set>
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
    // Nothing to start: the title picture is decoded when the store is made.
    void DecodeAhead();
    // What the header of a set's picture says against it (libjpeg's words, or a size larger
    // than the picture box), read without decoding a pixel; empty when nothing.
    std::string HeaderProblem(const std::string& name) const;
    // Why a picture cannot be shown (the decoder's words), waiting for the set's pictures to be
    // decoded; empty when it can.
    std::string Problem(const std::string& name);
    // Starts decoding the set's pictures on a thread of their own and every other picture on a
    // background thread (once each).
    void DecodeRest();
    // Whether the set's pictures have all been decoded (true without a set); never waits.
    bool SetDecoded() const;
    // Waits until they have (starting their decoding if it has not started).
    void WaitSetDecoded() { TakeSetPictures(); }
    // Waits for the picture if it is still being decoded; a null image if it cannot be had
    // (said once on stderr).
    QImage Get(const std::string& name);

  private:
    struct Decoded {
        QImage image;
        std::string problem;
    };
    // Starts decoding the set's pictures (once).
    void DecodeSet();
    // The set's pictures, once decoded, among the others.
    void TakeSetPictures();

    std::vector<media::EmbeddedPicture> pictures_;
    std::map<std::string, QImage> ready_;
    std::map<std::string, std::string> problems_;
    std::vector<SetPicture> setPictures_;  // until their decoding starts
    std::set<std::string> setNames_;
    bool started_ = false;
    std::future<std::map<std::string, QImage>> rest_;
    std::future<std::map<std::string, Decoded>> set_;
};

}  // namespace erudion
