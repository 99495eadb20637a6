/*
 * Checks the fallback from a named sound to a plain tone, and the button captions handed out by
 * number. Both tests replace a process-wide hook with a local object, call the helper and compare
 * what the hook recorded or supplied. Each hook is set back to nullptr at the end, because the
 * recorder and the counter it refers to live only as long as their test.
 */
#include "helpers/sounds.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/system/shell.h"
#include "platform/system/sound.h"

namespace vdm {
namespace {

// Plays only the aliases it knows, and writes down what it was asked.
class RecordingSound : public SoundOutput {
public:
    std::vector<std::string> calls;
    // The return value steers TON: true ends the matter, false makes it go on to tone(). The call
    // is noted first, so refused aliases show up in the list too.
    bool playAlias(const std::string& alias) override {
        calls.push_back("play " + alias);
        return alias == "SystemHand" || alias == "SystemAsterisk" || alias == "SystemExclamation";
    }
    void tone(int frequencyHz, int durationMs) override {
        calls.push_back("tone " + std::to_string(frequencyHz) + " " + std::to_string(durationMs));
    }
};

TEST(Sounds, AnAliasThatCannotBePlayedFallsBackToTheTone) {
    RecordingSound sound;
    setSoundOutput(&sound);
    // No alias and an empty alias differ: nullopt plays SystemExclamation, while "" is passed on
    // as it is, refused, and followed by the 500 Hz tone of 111 ms.
    const struct {
        std::optional<std::string_view> alias;
        std::vector<std::string> calls;
    } cases[] = {
        {"SystemHand", {"play SystemHand"}},
        {std::nullopt, {"play SystemExclamation"}},
        {"SystemUnbekannt", {"play SystemUnbekannt", "tone 500 111"}},
        {"", {"play ", "tone 500 111"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.alias.value_or("<none>")));
        // The recorder is shared by the cases, so without this the calls of earlier cases would be
        // compared as well.
        sound.calls.clear();
        EXPECT_EQ(TON(c.alias), 0);
        EXPECT_EQ(sound.calls, c.calls);
    }
    setSoundOutput(nullptr);
}

TEST(Sounds, ButtonCaptionsComeWithoutMnemonicsAndAreReadOnce) {
    int asked = 0;
    setButtonCaptionSource([&asked](int button) -> std::string {
        ++asked;
        switch (button) {
            case kButtonOk:
                return "&OK";
            case kButtonCancel:
                return "&Abbrechen";
            case kButtonAbort:
                return "Ab&brechen";
            case kButtonRetry:
                return "&Wiederholen";
            case kButtonIgnore:
                return "&Ignorieren";
            case kButtonYes:
                return "&Ja";
            case kButtonNo:
                return "&Nein";
            case kButtonHelp:
                return "&Hilfe";
            // Reached only if a button outside the eight is asked for; the odd text and the count
            // of questions would both give that away.
            default:
                return "nie";
        }
    });
    // Number 8 has no caption and Help follows as 9, so nine numbers need only eight questions.
    // Cancel and Abort read alike once the ampersand is gone, wherever in the word it stood.
    const std::vector<std::string> expected = {"OK", "Abbrechen", "Abbrechen", "Wiederholen", "Ignorieren",
                                               "Ja", "Nein",      "",          "Hilfe"};
    for (int number = 1; number <= 9; ++number) {
        SCOPED_TRACE(number);
        EXPECT_EQ(GETMSGSTRING(number), expected[static_cast<std::size_t>(number - 1)]);
    }
    EXPECT_EQ(GETMSGSTRING(0), "");
    EXPECT_EQ(GETMSGSTRING(10), "");
    EXPECT_EQ(GETMSGSTRING(-1), "");
    EXPECT_EQ(asked, 8);  // the store was filled once, one question per standard button
    setButtonCaptionSource(nullptr);
}

}  // namespace
}  // namespace vdm
