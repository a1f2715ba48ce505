#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <vector>

#include "sys/Cp1251.h"

namespace erudion {

namespace {

// One conversion, restarted after every sequence the target cannot take: `bad` is written in
// its place and `skip(rest of input)` bytes are stepped over (one character, or one byte).
class Converter {
  public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
        if (cd_ == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error(std::string("iconv cannot convert ") + from + " to " + to);
    }
    ~Converter() { iconv_close(cd_); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts straight into the result, growing it when iconv runs out of room: one call
    // for a whole file in the usual case.
    template <class Skip>
    std::string Run(std::string_view input, std::string_view bad, Skip skip) {
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        std::string out(input.size() * 2 + 16, '\0');
        size_t used = 0;
        char* in = const_cast<char*>(input.data());
        size_t inLeft = input.size();
        auto convert = [&](char** from, size_t* fromLeft) {
            for (;;) {
                char* dst = out.data() + used;
                size_t dstLeft = out.size() - used;
                size_t rc = iconv(cd_, from, fromLeft, &dst, &dstLeft);
                used = out.size() - dstLeft;
                if (rc != static_cast<size_t>(-1) || errno != E2BIG) return rc;
                out.resize(out.size() * 2);
            }
        };
        while (inLeft > 0) {
            if (convert(&in, &inLeft) != static_cast<size_t>(-1)) break;
            // EILSEQ or EINVAL: a character that cannot be converted, or a broken one.
            if (out.size() < used + bad.size() + 16) out.resize(out.size() * 2 + bad.size());
            std::copy(bad.begin(), bad.end(), out.begin() + static_cast<std::ptrdiff_t>(used));
            used += bad.size();
            size_t n = std::min(inLeft, skip(std::string_view(in, inLeft)));
            in += n;
            inLeft -= n;
            iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        }
        convert(nullptr, nullptr);
        out.resize(used);
        return out;
    }

    // True if the whole of `input` converts: one well-formed character, for a decoder.
    bool Converts(std::string_view input) {
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char out[16];
        char* in = const_cast<char*>(input.data());
        size_t inLeft = input.size();
        char* dst = out;
        size_t dstLeft = sizeof out;
        return iconv(cd_, &in, &inLeft, &dst, &dstLeft) != static_cast<size_t>(-1) && inLeft == 0;
    }

  private:
    iconv_t cd_;
};

size_t Utf8SequenceLength(unsigned char lead) {
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    if (lead >= 0xE0) return lead <= 0xEF ? 3 : 1;
    if (lead >= 0xC2) return 2;
    return 1;
}

// Converters of one kind, each used by one thread at a time: the first is opened at the first
// conversion and kept (opening loads a conversion module from disk, which must not fail later
// for want of file handles, just when a results line is to be saved); another is opened only
// when threads convert at the same time (the standings read their files on several), and kept
// too, once the module is loaded.
class Converters {
  public:
    Converters(const char* to, const char* from) : to_(to), from_(from) {}

    // Runs `use` with a converter no other thread is using.
    template <class Use>
    auto With(Use use) {
        std::unique_ptr<Converter> converter;
        {
            std::lock_guard lock(mutex_);
            if (!idle_.empty()) {
                converter = std::move(idle_.back());
                idle_.pop_back();
            }
        }
        if (!converter) converter = std::make_unique<Converter>(to_, from_);
        struct Back {
            Converters& kind;
            std::unique_ptr<Converter>& converter;
            ~Back() {
                std::lock_guard lock(kind.mutex_);
                kind.idle_.push_back(std::move(converter));
            }
        } back{*this, converter};
        return use(*converter);
    }

  private:
    const char* to_;
    const char* from_;
    std::mutex mutex_;
    std::vector<std::unique_ptr<Converter>> idle_;
};

// Where iconv stopped in UTF-8 input: one character the code page lacks is stepped over whole,
// anything else (a cut sequence, a stray continuation byte, an encoded surrogate) one byte at a
// time, so a good character after a broken one is kept. glibc's own UTF-8 decoder judges.
size_t BadUtf8Length(std::string_view rest) {
    static Converters decoders("UTF-32LE", "UTF-8");
    const size_t length = std::min(rest.size(), Utf8SequenceLength(rest[0]));
    return length > 1 && decoders.With([&](Converter& decoder) {
        return decoder.Converts(rest.substr(0, length));
    })
               ? length
               : 1;
}

}  // namespace

std::string Utf8ToCp1251(std::string_view utf8) {
    static Converters converters("WINDOWS-1251", "UTF-8");
    return converters.With(
        [&](Converter& converter) { return converter.Run(utf8, "?", BadUtf8Length); });
}

std::string Cp1251ToUtf8(std::string_view cp1251) {
    static Converters converters("UTF-8", "WINDOWS-1251");
    return converters.With([&](Converter& converter) {
        return converter.Run(cp1251, "\xEF\xBF\xBD", [](std::string_view) { return size_t{1}; });
    });
}

}  // namespace erudion
