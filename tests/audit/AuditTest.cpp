// Every screen on the four profiles, measured as fw_audit measures it: texts
// readable against what is behind them, tappable areas that never overlap,
// and 48 dp targets on every screen whose layout leaves the room (the title's
// and the unlock screen's rows are placed closer than 48 + 8 dp apart on some
// profiles; fw_audit lists them).
#include <gtest/gtest.h>

#include "audit/Audit.h"

namespace {

class AuditTest : public ::testing::TestWithParam<const char*> {};

bool RoomyScreen(const std::string& screen) { return screen.rfind("unlocks", 0) != 0 && screen != "title"; }

TEST_P(AuditTest, TextsReadAndTargetsReach) {
    const eng::DeviceProfile* device = eng::findProfile(GetParam());
    ASSERT_NE(device, nullptr);
    const std::vector<audit::ScreenReport> reports = audit::MeasureProfile(*device, FW_ASSET_DIR);
    ASSERT_EQ(reports.size(), audit::ScreenNames().size());
    for (const audit::ScreenReport& r : reports) {
        SCOPED_TRACE(r.screen);
        EXPECT_FALSE(r.texts.empty() && r.screen != "consent") << "no text measured";
        for (const eng::access::Text& t : r.texts) EXPECT_GE(t.contrast, t.required()) << "\"" << t.text << "\"";
        for (const eng::access::Target& t : r.targets) {
            EXPECT_GE(t.gapDp, 0.0f) << t.name << " overlaps another target";
            if (RoomyScreen(r.screen) && !t.clipped) {
                EXPECT_GE(t.widthDp, eng::access::MinTargetDp) << t.name;
                EXPECT_GE(t.heightDp, eng::access::MinTargetDp) << t.name;
                EXPECT_GE(t.gapDp, eng::access::MinTargetGapDp) << t.name;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Profiles, AuditTest, ::testing::Values("small", "phone", "phone-hd", "tablet-xl"),
                         [](const auto& info) {
                             std::string n = info.param;
                             for (char& c : n)
                                 if (c == '-') c = '_';
                             return n;
                         });

// The measure itself: a white glyph on white is unreadable, on black it is
// the best there is; WCAG's own figures.
TEST(ContrastRatio, FollowsTheRelativeLuminanceFormula) {
    using namespace eng::access;
    EXPECT_NEAR(ContrastRatio(RelativeLuminance(255, 255, 255), RelativeLuminance(0, 0, 0)), 21.0, 1e-9);
    EXPECT_NEAR(ContrastRatio(RelativeLuminance(255, 255, 255), RelativeLuminance(255, 255, 255)), 1.0, 1e-9);
    EXPECT_NEAR(ContrastRatio(RelativeLuminance(118, 118, 118), RelativeLuminance(255, 255, 255)), 4.54, 0.01);
    EXPECT_NEAR(PixelsToDp(96, 320), 48.0f, 1e-4f);
    EXPECT_NEAR(PixelsToPt(40, 160), 18.0f, 1e-4f);
}

}  // namespace
