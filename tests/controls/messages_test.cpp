#include <QWidget>

#include "controls/dlgmsg.h"
#include "controls/messagetext.h"
#include "fixture.h"
#include "../support/run_until.h"

namespace vdm::controls::testing {
namespace {

using ::vdm::test::runUntil;
using Kind = DLGMSG::Kind;

// Ten pixels a character, sixteen a line.
gui::Dimension fixedMeasure(const std::string& text) {
  return {static_cast<int>(QString::fromStdString(text).size()) * 10, 16};
}

TEST(MessageTextTest, LinesBreakWrapAndShortenAsTheWindowsShowThem) {
  const struct {
    const char* text;
    int width;
    const char* indent;
    std::vector<std::string> lines;
  } cases[] = {
      {"First.<LF>Second.", 400, "", {"First. ", "Second. "}},
      {"one\r\n\r\ntwo", 400, "", {"one ", "", "two "}},
      {"  a   b  <lf>c", 400, "", {"a b ", "c "}},
      {"aa bb cc dd", 60, "", {"aa bb ", "cc dd "}},
      // A word too wide alone is cut in the middle; an empty line follows when it ended its line.
      {"abcdefghijklmnop", 100, "", {"abc...nop", ""}},
      {"x abcdefghijklmnop y", 100, "", {"x ", "abc...nop", "y "}},
      {"aa bb cc dd<LF>ee", 70, "  ", {"aa bb ", "  cc dd ", "ee "}},
      {"Über Größe", 60, "", {"Über ", "Größe "}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const WrappedText wrapped = wrapMessageText(splitMessageLines(c.text), c.width, fixedMeasure, c.indent);
    EXPECT_EQ(wrapped.lines, c.lines);
    EXPECT_EQ(wrapped.lineHeight, 16);
    EXPECT_EQ(wrapped.height(), 16 * static_cast<int>(c.lines.size()));
  }
}

TEST(MessageTextTest, ShorteningStopsWhenNothingIsLeftToCut) {
  // Not even the mark fits: the word is used up instead of looping for ever.
  EXPECT_EQ(shortenWord("abcdef", 5, fixedMeasure), "...");
}

class WaitBoxTest : public ControlsTest {};

TEST_F(WaitBoxTest, CaptionCountsDownAndTheBoxHidesInsteadOfEnding) {
  WAITBOX box(nullptr, std::string("Fehler"), std::string("Text"), 15, 300, {}, false, false, true);
  EXPECT_EQ(box.Caption(), "Fehler -- 15");
  tick(box);
  EXPECT_EQ(box.Caption(), "Fehler -- 14");

  box.Show();
  box.RESETTIMER();
  EXPECT_EQ(box.Caption(), "Fehler -- 15");
  tick(box);
  EXPECT_EQ(box.Caption(), "Fehler -- 15");  // the first tick after a reset still shows the full count
  for (int left = 14; left >= 1; --left) {
    tick(box);
    ASSERT_EQ(box.Caption(), "Fehler -- " + std::to_string(left));
  }
  EXPECT_TRUE(box.IsVisible());
  tick(box);
  EXPECT_FALSE(box.IsVisible());
  EXPECT_FALSE(box.IsDestroyed());
  EXPECT_EQ(box.RemainingSeconds(), 0);
  // Hidden, it counts nothing down until its next message.
  EXPECT_FALSE(box.IsTimerRunning(kWaitBoxTimer));
}

TEST_F(WaitBoxTest, RealTimerHidesTheBoxAndStopsWithIt) {
  WAITBOX::setTickIntervalMs(5);
  WAITBOX box(nullptr, std::string("T"), std::string("Text"), 3, 300, {}, false, false, true);
  box.Show();
  box.RESETTIMER();
  ASSERT_TRUE(runUntil([&] { return !box.IsVisible(); }));
  EXPECT_FALSE(box.IsTimerRunning(kWaitBoxTimer));
}

TEST_F(WaitBoxTest, ANewTextWaitsForTheMinimumDisplayTimeOnATimer) {
  WAITBOX::setTickIntervalMs(50);
  WAITBOX box(nullptr, std::string("T"), std::string("first"), 100, 300, {}, false, false, true, 3);
  box.Show();
  box.SETTEXT("second");
  EXPECT_EQ(box.TextControl()->Caption(), "first \n");
  ASSERT_TRUE(runUntil([&] { return box.TextControl()->Caption() == "second \n"; }));
  EXPECT_TRUE(box.IsVisible());
}

TEST_F(WaitBoxTest, LayoutFitsTextAndPicture) {
  const QPixmap picture(64, 64);
  WAITBOX box(nullptr, std::string("T"), std::string("Hi"), 15, 300, picture, true, true, true);
  const int textHeight = box.Layout().height();
  ASSERT_LT(textHeight + 20, 64);
  const int offset = (64 - (textHeight + 20)) / 2;
  EXPECT_EQ(box.CanvasArea().Size(), (gui::Dimension{300 + 20 + 64 + 10, 64}));
  EXPECT_EQ(box.TextControl()->geometry(), QRect(10, 10 + offset, box.Layout().naturalWidth, textHeight));
  EXPECT_EQ(box.PictureControl()->Widget()->geometry().topLeft(),
            QPoint(10 + 300 + 10, 10 + offset + textHeight / 2 - 32));

  box.SETTEXT(" \t ");
  EXPECT_EQ(box.TextControl()->Caption(), "Wait! \n");
}

class MessageLinesTest : public ControlsTest {
 protected:
  QPoint where(Kind kind) const { return meldung.Box(kind)->TopWidget()->pos(); }
  // The outer height, the frame included: the next box stands below it.
  int height(Kind kind) const { return meldung.Box(kind)->TopWidget()->frameGeometry().height(); }
  DLGMSG meldung;
};

TEST_F(MessageLinesTest, AnErrorShowsItsBoxTopLeftWithCountdownSoundAndFlag) {
  EXPECT_EQ(meldung.GETFEHLER(), "xxx");
  EXPECT_FALSE(meldung.STATUSFEHLER());
  meldung.MELDUNGFEHLER("Datei fehlt");
  WAITBOX* box = meldung.Box(Kind::Error);
  EXPECT_TRUE(box->IsVisible());
  EXPECT_EQ(where(Kind::Error), QPoint(10, 10));
  EXPECT_EQ(box->Caption(), "Fehler -- 15");
  EXPECT_EQ(sound.played, std::vector<std::string>{"SystemHand"});
  EXPECT_TRUE(meldung.STATUSFEHLER());
  EXPECT_EQ(meldung.GETFEHLER(), "Datei fehlt");

  meldung.HIDEFEHLER();
  EXPECT_FALSE(box->IsVisible());
  EXPECT_TRUE(meldung.STATUSFEHLER());
  EXPECT_FALSE(meldung.STATUSFEHLER(false));

  meldung.MELDUNGERFOLG("Fertig");
  meldung.MELDUNGHINWEIS("Achtung", std::string());
  EXPECT_FALSE(meldung.STATUSFEHLER());
  EXPECT_EQ(sound.played, (std::vector<std::string>{"SystemHand", "SystemAsterisk", ""}));
  EXPECT_EQ(meldung.Box(Kind::Success)->Caption(), "Erfolg -- 15");
  EXPECT_EQ(meldung.Box(Kind::Hint)->Caption(), "Hinweis -- 15");
}

TEST_F(MessageLinesTest, OnlyTheFirstOfASeriesShowsWhenNotAlways) {
  meldung.MELDUNGFEHLER("eins", std::nullopt, false);
  meldung.HIDEFEHLER();
  meldung.MELDUNGFEHLER("zwei", std::nullopt, false);
  EXPECT_FALSE(meldung.Box(Kind::Error)->IsVisible());
  EXPECT_EQ(meldung.GETFEHLER(), "eins");
  EXPECT_EQ(sound.played.size(), 1u);
}

TEST_F(MessageLinesTest, BoxesStackBelowTheNewestMessage) {
  const struct {
    const char* what;
    std::vector<Kind> messages;
    std::vector<Kind> topToBottom;
  } cases[] = {
      {"error over success and hint",
       {Kind::Hint, Kind::Success, Kind::Error},
       {Kind::Error, Kind::Success, Kind::Hint}},
      {"hint over error", {Kind::Error, Kind::Hint}, {Kind::Hint, Kind::Error}},
      {"success over hint and error",
       {Kind::Error, Kind::Hint, Kind::Success},
       {Kind::Success, Kind::Hint, Kind::Error}},
      {"hint over success and error",
       {Kind::Error, Kind::Success, Kind::Hint},
       {Kind::Hint, Kind::Success, Kind::Error}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    meldung.HIDEFEHLER();
    meldung.HIDEERFOLG();
    meldung.HIDEHINWEIS();
    for (const Kind kind : c.messages) {
      switch (kind) {
        case Kind::Error:
          meldung.MELDUNGFEHLER("Fehlertext");
          break;
        case Kind::Success:
          meldung.MELDUNGERFOLG("Erfolgstext<LF>in zwei Zeilen");
          break;
        case Kind::Hint:
          meldung.MELDUNGHINWEIS("Hinweistext");
          break;
      }
    }
    int y = 10;
    for (const Kind kind : c.topToBottom) {
      EXPECT_EQ(where(kind), QPoint(10, y));
      y += height(kind);
    }
  }
}

TEST_F(MessageLinesTest, TheSameTextAgainRestartsOnlyTheCountdown) {
  meldung.MELDUNGFEHLER("gleich");
  WAITBOX* box = meldung.Box(Kind::Error);
  const gui::Dimension laidOut = box->CanvasArea().Size();
  tick(*box, 5);
  box->SetCanvasSize({laidOut.width + 50, laidOut.height});  // a new layout would undo this
  meldung.MELDUNGFEHLER("gleich");
  EXPECT_EQ(box->Caption(), "Fehler -- 15");
  EXPECT_EQ(box->CanvasArea().Size().width, laidOut.width + 50);
  EXPECT_EQ(sound.played.size(), 2u);

  // Once the box has hidden itself, the same text is laid out anew.
  tick(*box, 16);
  ASSERT_FALSE(box->IsVisible());
  meldung.MELDUNGFEHLER("gleich");
  EXPECT_EQ(box->CanvasArea().Size(), laidOut);
}

TEST_F(MessageLinesTest, ANewLanguageReachesTheTitlesWithTheNextMessage) {
  gSprache = "eng";
  meldung.MELDUNGHINWEIS("Note this");
  EXPECT_EQ(meldung.Box(Kind::Hint)->Caption(), "Note -- 15");
  EXPECT_EQ(meldung.Box(Kind::Error)->Caption(), "Error -- 15");
}

TEST_F(MessageLinesTest, TheGlobalForgetsAnObjectThatEnds) {
  {
    DLGMSG shellsMessages;
    gMeldung = &shellsMessages;
  }
  EXPECT_EQ(gMeldung, nullptr);
}

}  // namespace
}  // namespace vdm::controls::testing
