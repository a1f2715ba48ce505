/*
 * Turns encoded pictures into 32-bit pixels through WIC, and those into GDI bitmaps of the size
 * asked for. Find is the centre: it takes a picture from entries_, else from the future that the
 * decoding thread fills, else decodes it on the spot, and keeps the outcome, failures included.
 * The decoding thread touches neither entries_ nor ahead_; it reads set_ and source_ and hands its
 * results over through promises. So UseSetPictures has to come before DecodeAhead, which starts
 * that thread once.
 */
#include "ui/win32/Pictures.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/formats/RiddleSet.h"
#include "media/BuiltInPictures.h"
#include "media/Resample.h"

namespace vcl::win32 {

using Microsoft::WRL::ComPtr;

namespace {

constexpr const char* kTitlePicture = "title.jpg";

// The first factory: present from Windows 7 on (the newer one needs Windows 8).
ComPtr<IWICImagingFactory> MakeFactory() {
    ComPtr<IWICImagingFactory> factory;
    CoCreateInstance(CLSID_WICImagingFactory1, nullptr, CLSCTX_INPROC_SERVER,
                     IID_PPV_ARGS(&factory));
    return factory;
}

// The picture in `bytes` and its first frame, opened by the decoder (its header read; Wine's
// decoder decodes it whole meanwhile: only the decoding thread opens a set's picture). Kept with
// the frame: the stream, the decoder.
struct OpenedPicture {
    ComPtr<IWICStream> stream;
    ComPtr<IWICBitmapDecoder> decoder;
    ComPtr<IWICBitmapFrameDecode> frame;
};
// Each step runs only if the one before it succeeded, so the first failure is the one returned.
// The stream reads the caller's memory without copying it: `bytes` must outlive `opened`.
HRESULT OpenFrame(IWICImagingFactory* factory, std::span<const unsigned char> bytes,
                  OpenedPicture* opened) {
    ComPtr<IWICStream>& stream = opened->stream;
    ComPtr<IWICBitmapDecoder>& decoder = opened->decoder;
    HRESULT hr = factory->CreateStream(&stream);
    if (SUCCEEDED(hr))
        hr = stream->InitializeFromMemory(const_cast<BYTE*>(bytes.data()), DWORD(bytes.size()));
    if (SUCCEEDED(hr))
        hr = factory->CreateDecoderFromStream(stream.Get(), nullptr, WICDecodeMetadataCacheOnDemand,
                                              &decoder);
    if (SUCCEEDED(hr)) hr = decoder->GetFrame(0, &opened->frame);
    return hr;
}

// The decoder's failure as the messages name it.
std::string ErrorText(HRESULT hr) {
    char code[32];
    std::snprintf(code, sizeof code, "error 0x%08lX", static_cast<unsigned long>(hr));
    return code;
}

}  // namespace

// comStarted_ remembers whether this call succeeded, as each success, even on a thread already
// initialised, needs a CoUninitialize of its own.
WicPictures::WicPictures(Source source) : source_(std::move(source)) {
    // The program's thread is a single-threaded apartment; a test's may already be one.
    comStarted_ = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    factory_ = MakeFactory();
    if (!factory_) std::fprintf(stderr, "erudion: the Windows Imaging Component is missing\n");
}

WicPictures::~WicPictures() {
    {
        // Set under the mutex, or the thread could find the flag unset, miss the notification and
        // then sleep for good, leaving the join below waiting.
        std::lock_guard<std::mutex> lock(holdMutex_);
        stopping_ = true;
    }
    holdReleased_.notify_all();
    // The thread uses this object's members, so it must end before they are torn down. A picture
    // being decoded is finished first; the others are skipped.
    if (decoder_.joinable()) decoder_.join();
    for (auto& [name, entry] : entries_)
        if (entry.bitmap) DeleteObject(entry.bitmap);
    // Released by hand because the member's own destructor would run only after CoUninitialize.
    factory_.Reset();
    if (comStarted_) CoUninitialize();
}

void WicPictures::UseSetPictures(std::vector<SetPicture> pictures) {
    // Ignored once the thread has been started, since it reads set_ without a lock.
    if (!decoder_.joinable()) set_ = std::move(pictures);
}

std::span<const unsigned char> WicPictures::Bytes(const std::string& name) const {
    for (const auto& picture : set_)
        if (picture.name == name) return picture.bytes;
    return source_ ? source_(name) : std::span<const unsigned char>{};
}

void WicPictures::DecodeAhead() {
    std::vector<std::string> names{kTitlePicture};
    // For a set holding stage01.jpg and title.jpg the order is title.jpg, stage01.jpg, then the
    // built-in names not yet listed. Bytes still finds the set's version of the title.
    for (const auto& picture : set_)
        if (picture.name != kTitlePicture) names.push_back(picture.name);
    for (const auto& picture : erudion::media::AllPictures())
        if (std::find(names.begin(), names.end(), picture.name) == names.end())
            names.emplace_back(picture.name);
    // A set's pictures wait for DecodeRest: the title screen is painted without them.
    DecodeAhead(std::move(names), 1, !set_.empty());
}

void WicPictures::DecodeRest() {
    {
        // The flag changes under the mutex that the waiting thread tests it with, so the wake-up
        // cannot fall between its test and its sleep.
        std::lock_guard<std::mutex> lock(holdMutex_);
        held_ = false;
    }
    holdReleased_.notify_all();
}

void WicPictures::DecodeAhead(std::vector<std::string> names, size_t awaited, bool hold) {
    // A finished thread stays joinable until it is joined, so a second call does nothing even
    // after all the decoding is over.
    if (decoder_.joinable()) return;
    held_ = hold;
    std::vector<std::promise<Decoded>> promises(names.size());
    // A name already in entries_ gets no future, as Find would not look for one.
    for (size_t i = 0; i < names.size(); ++i)
        if (!entries_.count(names[i])) ahead_[names[i]] = promises[i].get_future();
    // The thread gets the names and the promises; no COM object crosses between the threads,
    // only pixels.
    decoder_ = std::thread(
        [this, names = std::move(names), promises = std::move(promises), awaited]() mutable {
            // COM is started per thread. The inner scope releases this thread's factory before
            // CoUninitialize.
            const bool com = SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED));
            {
                ComPtr<IWICImagingFactory> factory = MakeFactory();
                for (size_t i = 0; i < names.size(); ++i) {
                    Decoded decoded;
                    // Even when stopping, each promise is given a value, so no future ends in a
                    // broken promise.
                    if (stopping_)
                        decoded.error = "not needed";
                    else
                        decoded = Decode(factory.Get(), Bytes(names[i]), IsSetPicture(names[i]));
                    promises[i].set_value(std::move(decoded));
                    // i + 1 is the number of pictures done: with `awaited` 1 the pause comes after
                    // names[0]. With 0 it never matches, and nothing is held or lowered in
                    // priority.
                    if (i + 1 != awaited) continue;
                    // The rest give way to the program showing its first screen.
                    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL);
                    std::unique_lock<std::mutex> lock(holdMutex_);
                    holdReleased_.wait(lock, [this] { return !held_ || stopping_; });
                }
            }
            if (com) CoUninitialize();
        });
}

bool WicPictures::SetDecoded() {
    for (const auto& picture : set_) {
        const auto ahead = ahead_.find(picture.name);
        // A wait of zero seconds only asks. A name missing from ahead_ has no decoding left to
        // wait for, for instance because Find has already taken its result.
        if (ahead != ahead_.end() &&
            ahead->second.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
            return false;
    }
    return true;
}

void WicPictures::WaitSetDecoded() {
    // Find also releases the hold, so this cannot wait on a thread that is itself waiting for
    // DecodeRest. A picture that failed counts as decoded.
    for (const auto& picture : set_) Find(picture.name);
}

std::string WicPictures::HeaderProblem(const std::string&) const { return {}; }

bool WicPictures::IsSetPicture(const std::string& name) const {
    return std::any_of(set_.begin(), set_.end(),
                       [&name](const SetPicture& picture) { return picture.name == name; });
}

// Static and given its factory, so that both threads can run it, each with its own. On failure
// `pixels` is empty and `error` says why.
WicPictures::Decoded WicPictures::Decode(IWICImagingFactory* factory,
                                         std::span<const unsigned char> bytes, bool fitBox) {
    Decoded out;
    if (!factory) {
        out.error = "no decoder";
        return out;
    }
    if (bytes.empty()) {
        out.error = "missing";
        return out;
    }
    OpenedPicture opened;
    const ComPtr<IWICBitmapFrameDecode>& frame = opened.frame;
    ComPtr<IWICFormatConverter> converter;
    HRESULT hr = OpenFrame(factory, bytes, &opened);
    if (SUCCEEDED(hr) && fitBox) {
        UINT width = 0, height = 0;
        hr = frame->GetSize(&width, &height);
        if (SUCCEEDED(hr))
            if (std::string tooLarge = erudion::RiddlePictureSizeComplaint(width, height);
                !tooLarge.empty()) {
                out.error = std::move(tooLarge);
                return out;
            }
    }
    if (SUCCEEDED(hr)) hr = factory->CreateFormatConverter(&converter);
    if (SUCCEEDED(hr))
        hr = converter->Initialize(frame.Get(), GUID_WICPixelFormat32bppBGR,
                                   WICBitmapDitherTypeNone, nullptr, 0, WICBitmapPaletteTypeCustom);
    if (SUCCEEDED(hr)) hr = converter->GetSize(&out.width, &out.height);
    // Without this a picture of no area would come back with no pixels and no error text.
    if (SUCCEEDED(hr) && (out.width == 0 || out.height == 0)) hr = E_FAIL;
    if (SUCCEEDED(hr)) {
        // Four bytes a pixel, with no padding between rows: 640 x 480 gives a stride of 2560 and
        // 1,228,800 bytes.
        const UINT stride = out.width * 4;
        out.pixels.resize(size_t(stride) * out.height);
        hr = converter->CopyPixels(nullptr, stride, UINT(out.pixels.size()), out.pixels.data());
    }
    if (FAILED(hr)) {
        // Drops the size and any partly filled buffer: empty `pixels` is how Find recognises a
        // failure.
        out = Decoded{};
        out.error = ErrorText(hr);
    }
    return out;
}

WicPictures::Entry* WicPictures::Find(const std::string& name) {
    auto found = entries_.find(name);
    if (found == entries_.end()) {
        Entry entry;
        if (auto ahead = ahead_.find(name); ahead != ahead_.end()) {
            // Without this, get() below could wait forever for a picture the thread is holding
            // back.
            DecodeRest();                         // one held is asked for now
            entry.decoded = ahead->second.get();  // waits for this picture alone
            // A future gives its value only once; from here on the entry answers for this name.
            ahead_.erase(ahead);
        } else {
            entry.decoded = Decode(factory_.Get(), Bytes(name), IsSetPicture(name));
        }
        if (entry.decoded.pixels.empty())
            std::fprintf(stderr, "erudion: picture %s cannot be shown: %s\n", name.c_str(),
                         entry.decoded.error.c_str());
        // Failures are stored too, so a bad picture is neither decoded nor reported again. Map
        // entries do not move when others are added, so the pointer returned stays good.
        found = entries_.emplace(name, std::move(entry)).first;
    }
    return found->second.decoded.pixels.empty() ? nullptr : &found->second;
}

std::string WicPictures::Problem(const std::string& name) {
    if (Find(name)) return {};
    // Find has just stored an entry for this name, so at() cannot throw.
    return entries_.at(name).decoded.error;
}

std::optional<SIZE> WicPictures::NativeSize(const std::string& name) {
    Entry* entry = Find(name);
    if (!entry) return std::nullopt;
    return SIZE{LONG(entry->decoded.width), LONG(entry->decoded.height)};
}

HBITMAP WicPictures::Rendered(const std::string& name, int width, int height) {
    Entry* entry = Find(name);
    if (!entry || width <= 0 || height <= 0) return nullptr;
    // One bitmap is kept per picture. Asking for another size replaces and deletes it, so a handle
    // from an earlier call must not be used after that.
    if (entry->bitmap && entry->bitmapWidth == width && entry->bitmapHeight == height)
        return entry->bitmap;

    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top row first, as decoded
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    // Failing here or in the scaling leaves the earlier bitmap in place and returns it, at its old
    // size, or null if there was none.
    if (!bitmap) return entry->bitmap;
    const Decoded& decoded = entry->decoded;
    const UINT stride = UINT(width) * 4;
    bool drawn = false;
    if (UINT(width) == decoded.width && UINT(height) == decoded.height) {
        std::memcpy(bits, decoded.pixels.data(), decoded.pixels.size());
        drawn = true;
    } else {
        const std::vector<std::uint8_t> scaled = erudion::media::ScaleSmooth(
            decoded.pixels, int(decoded.width), int(decoded.height), 4, width, height);
        // Checked before the copy, as the bitmap holds exactly this many bytes: 200 x 150 needs
        // 800 * 150 = 120,000.
        if (scaled.size() == size_t(stride) * UINT(height)) {
            std::memcpy(bits, scaled.data(), scaled.size());
            drawn = true;
        }
    }
    if (!drawn) {
        DeleteObject(bitmap);
        return entry->bitmap;
    }
    // The old bitmap goes only once the new one is fully drawn.
    if (entry->bitmap) DeleteObject(entry->bitmap);
    entry->bitmap = bitmap;
    entry->bitmapWidth = width;
    entry->bitmapHeight = height;
    return bitmap;
}

}  // namespace vcl::win32
