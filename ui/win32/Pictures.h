#pragma once
// The screens' pictures on Windows, decoded by the Windows Imaging Component from the bytes
// compiled into the program, and kept as GDI bitmaps at the size they are drawn. A riddle set's
// pictures take the place of the built-in ones of the same names (UseSetPictures). A picture
// is decoded when first asked for, or ahead of that on a thread of its own (DecodeAhead), so
// that start-up need not wait for it; a set's pictures there only once the title screen has
// painted (DecodeRest), and the program waits for them before a run starts (SetDecoded). Before
// that nothing of a set's picture is opened: Wine's decoder reads a header only by decoding the
// whole picture. Knows nothing of where a picture goes on a screen: the picture box decides.
// The Qt backend's pictures (ui/qt/Pictures.h) have the same members.
#include <windows.h>

#include <wincodec.h>
#include <wrl/client.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

namespace vcl::win32 {

class WicPictures {
  public:
    // The encoded bytes of a picture by name; empty when there is none. Called from the
    // decoding thread too: the bytes must stay valid as long as this object (they are the
    // program's own).
    using Source = std::function<std::span<const unsigned char>(const std::string& name)>;

    explicit WicPictures(Source source);
    ~WicPictures();
    WicPictures(const WicPictures&) = delete;
    WicPictures& operator=(const WicPictures&) = delete;

    // A picture of a riddle set: its name ("stage01.jpg") and its JPEG bytes.
    struct SetPicture {
        std::string name;
        std::span<const unsigned char> bytes;
    };
    // These pictures instead of the source's of the same names; before DecodeAhead. The bytes
    // must stay valid as long as this object.
    void UseSetPictures(std::vector<SetPicture> pictures);
    // Starts decoding these pictures, in this order, on a thread of their own (once); the
    // first `awaited` (those the program waits for before its first screen) at normal priority,
    // the others below it, and with `hold` only once DecodeRest has been called.
    void DecodeAhead(std::vector<std::string> names, size_t awaited = 1, bool hold = false);
    // The same for the title picture, then a set's, then every other built-in one; the title
    // picture is awaited, and a set's pictures are held for DecodeRest.
    void DecodeAhead();
    // Lets the pictures after the awaited ones go on (with a set; without one they follow on
    // the thread at once).
    void DecodeRest();
    // What can be said against a set's picture before the title screen without opening it:
    // nothing here. Its signature and size were looked at as the set was read
    // (store/RiddleFolder.h); its header (a frame larger than the picture box) and its pixels
    // are the decoding thread's, after the title screen has painted, and Problem says them.
    // Opened sooner it would cost its whole decoding before the title: Wine's decoder decodes
    // a picture whole when it opens it, and fails one cut short, so even its first bytes alone
    // cannot be asked.
    std::string HeaderProblem(const std::string& name) const;
    // Whether the set's pictures have all been decoded (true without a set); never waits.
    bool SetDecoded();
    // Waits until they have.
    void WaitSetDecoded();
    // Why the picture cannot be shown (the decoder's words), waiting for it if it is being
    // decoded ahead; empty when it can.
    std::string Problem(const std::string& name);
    // The picture's own size in pixels; nothing when it is missing or cannot be decoded (said
    // once on stderr).
    std::optional<SIZE> NativeSize(const std::string& name);
    // The picture as a 32-bit bitmap of width x height, scaled smoothly (media/Resample.h) where
    // that is not its own size; null when it cannot be had. The bitmap belongs to this object.
    HBITMAP Rendered(const std::string& name, int width, int height);

  private:
    // A decoded picture: rows of 32-bit BGRX pixels, top row first; no pixels when it failed.
    struct Decoded {
        UINT width = 0, height = 0;
        std::vector<std::uint8_t> pixels;
        std::string error;
    };
    struct Entry {
        Decoded decoded;
        HBITMAP bitmap = nullptr;
        int bitmapWidth = 0, bitmapHeight = 0;
    };
    // A set's picture (`fitBox`) larger than the picture box is refused from its frame's size,
    // before any pixel is decoded.
    static Decoded Decode(IWICImagingFactory* factory, std::span<const unsigned char> bytes,
                          bool fitBox);
    // The encoded bytes of a picture: a set's, else the source's.
    std::span<const unsigned char> Bytes(const std::string& name) const;
    bool IsSetPicture(const std::string& name) const;
    Entry* Find(const std::string& name);

    Source source_;
    std::vector<SetPicture> set_;
    bool comStarted_ = false;
    Microsoft::WRL::ComPtr<IWICImagingFactory> factory_;
    std::map<std::string, Entry> entries_;
    std::map<std::string, std::future<Decoded>> ahead_;
    std::atomic<bool> stopping_{false};
    std::mutex holdMutex_;
    std::condition_variable holdReleased_;
    bool held_ = false;  // under holdMutex_
    std::thread decoder_;
};

}  // namespace vcl::win32
