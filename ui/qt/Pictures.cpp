#include "ui/qt/Pictures.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <utility>
#include <variant>

#include "core/formats/RiddleSet.h"
#include "media/BuiltInPictures.h"
#include "media/Jpeg.h"

namespace erudion {

namespace {

constexpr const char* kFirstPicture = "title.jpg";

// The picture, or a null image and why (`problem`, said on stderr as well). With `problem`, a
// picture whose data is damaged counts as one that cannot be had.
QImage Decode(const media::EmbeddedPicture& picture, std::string* problem = nullptr) {
    // A set's picture is refused from its header when it is larger than the box.
    auto result = media::DecodeJpeg(picture.bytes, problem ? RiddlePictureSizeComplaint : nullptr);
    if (auto* error = std::get_if<media::DecodeError>(&result)) {
        std::fprintf(stderr, "erudion: picture %.*s cannot be shown: %s\n",
                     int(picture.name.size()), picture.name.data(), error->message.c_str());
        if (problem) *problem = error->message;
        return {};
    }
    auto& rgb = std::get<media::RgbImage>(result);
    // A riddle set's picture must be whole: one cut short on its way to the set's folder is
    // refused with the set, before the title screen. (A built-in one shows what there is.)
    if (problem && !rgb.damage.empty()) {
        std::fprintf(stderr, "erudion: picture %.*s is damaged: %s\n", int(picture.name.size()),
                     picture.name.data(), rgb.damage.c_str());
        *problem = rgb.damage;
        return {};
    }
    QImage image(rgb.width, rgb.height, QImage::Format_RGB888);
    for (int y = 0; y < rgb.height; ++y)
        std::memcpy(image.scanLine(y), rgb.pixels.data() + size_t(y) * rgb.width * 3,
                    size_t(rgb.width) * 3);
    return image;
}

}  // namespace

PictureStore::PictureStore() : PictureStore(media::AllPictures()) {}

PictureStore::PictureStore(std::vector<media::EmbeddedPicture> pictures)
    : pictures_(std::move(pictures)) {
    for (const auto& picture : pictures_)
        if (picture.name == kFirstPicture) ready_[std::string(picture.name)] = Decode(picture);
}

void PictureStore::UseSetPictures(std::vector<SetPicture> pictures) {
    std::erase_if(pictures_, [&pictures](const media::EmbeddedPicture& builtIn) {
        for (const auto& picture : pictures)
            if (picture.name == builtIn.name) return true;
        return false;
    });
    setPictures_ = std::move(pictures);
    for (const auto& picture : setPictures_) setNames_.insert(picture.name);
}

void PictureStore::DecodeAhead() {}

void PictureStore::DecodeSet() {
    if (setPictures_.empty()) return;
    set_ = std::async(std::launch::async, [pictures = std::exchange(setPictures_, {})] {
        std::map<std::string, Decoded> decoded;
        for (const auto& picture : pictures) {
            Decoded& out = decoded[picture.name];
            out.image = Decode({picture.name, picture.bytes}, &out.problem);
        }
        return decoded;
    });
}

bool PictureStore::SetDecoded() const {
    if (!setPictures_.empty()) return false;
    return !set_.valid() || set_.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

std::string PictureStore::HeaderProblem(const std::string& name) const {
    for (const auto& picture : setPictures_) {
        if (picture.name != name) continue;
        auto header = media::ReadJpegHeader(picture.bytes);
        if (auto* error = std::get_if<media::DecodeError>(&header)) return error->message;
        const auto& size = std::get<media::JpegHeader>(header);
        return RiddlePictureSizeComplaint(size.width, size.height);
    }
    return {};
}

void PictureStore::TakeSetPictures() {
    DecodeSet();
    if (!set_.valid()) return;
    for (auto& [name, decoded] : set_.get()) {
        ready_[name] = std::move(decoded.image);
        if (!decoded.problem.empty()) problems_[name] = std::move(decoded.problem);
    }
}

std::string PictureStore::Problem(const std::string& name) {
    TakeSetPictures();
    const auto found = problems_.find(name);
    return found == problems_.end() ? std::string() : found->second;
}

void PictureStore::DecodeRest() {
    DecodeSet();
    if (started_) return;
    started_ = true;
    rest_ = std::async(std::launch::async, [this] {
        std::map<std::string, QImage> decoded;
        for (const auto& picture : pictures_)
            if (picture.name != kFirstPicture) decoded[std::string(picture.name)] = Decode(picture);
        return decoded;
    });
}

PictureStore::~PictureStore() {
    if (rest_.valid()) rest_.wait();
    if (set_.valid()) set_.wait();
}

QImage PictureStore::Get(const std::string& name) {
    // Only a picture of the set waits for the set's decoding (the title picture never does).
    if (setNames_.count(name)) TakeSetPictures();
    auto found = ready_.find(name);
    if (found == ready_.end()) DecodeRest();
    if (found == ready_.end() && rest_.valid()) {
        ready_.merge(rest_.get());
        found = ready_.find(name);
    }
    if (found != ready_.end()) return found->second;
    std::fprintf(stderr, "erudion: picture %s is missing\n", name.c_str());
    ready_[name] = QImage();
    return {};
}

}  // namespace erudion
