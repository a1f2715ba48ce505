#pragma once
// A page or table of the standings written as a whole new file (sys/Files.h WriteWholeFile)
// through a std::ostream: the stream hands its bytes on as they come, so no output is held in
// memory whole, and a failure to write stops the writing and is answered as the system's code.
#include <functional>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>

#include "sys/Files.h"

namespace erudion::standings {

// 0, or the code (sys/IoError.h) of what failed.
inline int WriteFileFromStream(const std::string& path,
                               const std::function<void(std::ostream&)>& write) {
    class Forward : public std::streambuf {
      public:
        explicit Forward(const std::function<int(std::string_view)>& put) : put_(put) {}
        int failure = 0;

      protected:
        std::streamsize xsputn(const char* bytes, std::streamsize count) override {
            if (failure == 0) failure = put_(std::string_view(bytes, static_cast<size_t>(count)));
            return failure == 0 ? count : 0;
        }
        int_type overflow(int_type c) override {
            if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
            const char byte = traits_type::to_char_type(c);
            return xsputn(&byte, 1) == 1 ? c : traits_type::eof();
        }

      private:
        const std::function<int(std::string_view)>& put_;
    };
    return WriteWholeFile(path, [&](const std::function<int(std::string_view)>& put) {
        Forward forward(put);
        std::ostream stream(&forward);
        write(stream);
        stream.flush();
        return forward.failure;
    });
}

}  // namespace erudion::standings
