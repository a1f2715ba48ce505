// Timers on real window timers: those due at the same moment fire in the order they were
// created, as on every backend, so a screen that copies the clock never copies it before the
// clock's own tick.
#include <gtest/gtest.h>

#include "Win32Quiz.h"

namespace erudion::win32test {
namespace {

constexpr int kTimers = 20;

class TickingForm : public vcl::TForm {
  public:
    TickingForm(vcl::TApplication& application, std::vector<int>& fired)
        : vcl::TForm(application, "Ticking") {
        for (int i = 0; i < kTimers; ++i) {
            vcl::TTimer* timer = AddTimer();
            timer->SetInterval(200);
            timer->OnTimer = [&fired, i](vcl::TObject*) { fired.push_back(i); };
        }
    }
};

TEST(Timers, DueTogetherTheyFireInTheOrderOfCreation) {
    vcl::Win32Backend backend({});
    vcl::TApplication app(backend, "erudion");
    backend.Attach(app);
    std::vector<int> fired;
    app.CreateForm<TickingForm>(fired);
    Wait(backend, 1100);
    ASSERT_GE(fired.size(), size_t(3 * kTimers)) << "a few rounds in 1.1 s";
    for (size_t i = 0; i < fired.size(); ++i)
        ASSERT_EQ(fired[i], int(i % kTimers)) << "event " << i << " of " << fired.size();
}

}  // namespace
}  // namespace erudion::win32test
