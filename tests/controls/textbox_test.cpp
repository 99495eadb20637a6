#include <QTimer>

#include "controls/textboxmb.h"
#include "fixture.h"
#include "helpers/sounds.h"

namespace vdm::controls::testing {
namespace {

class TextBoxTest : public ControlsTest {};

TEST_F(TextBoxTest, ButtonsStandRightAlignedAndTheClickedNumberIsTheResult) {
  const std::array<ButtonCaption, kTextBoxMaxButtons> yesNoHelp = {6, 7, 9};
  const std::array<ButtonCaption, kTextBoxMaxButtons> firstAndThird = {std::string("Eins"), {}, std::string("Drei")};
  const struct {
    const char* what;
    std::array<ButtonCaption, kTextBoxMaxButtons> captions;
    int buttonWidth;
    std::vector<int> leftToRight;
    std::vector<std::string> shown;
    int click;
  } cases[] = {
      {"standard captions", yesNoHelp, 150, {1, 2, 3}, {GETMSGSTRING(6), GETMSGSTRING(7), GETMSGSTRING(9)}, 2},
      {"gaps close up", firstAndThird, 100, {1, 3}, {"Eins", "Drei"}, 3},
      {"no caption at all", {}, 40, {1}, {"Close"}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TEXTBOXMB box(nullptr, "Frage", "Akzeptieren Sie die Bedingungen?", "", 0, c.buttonWidth, 4, c.captions);
    const int width = std::max(c.buttonWidth, kTextBoxMinButtonWidthPx) == c.buttonWidth ? c.buttonWidth : 100;
    const int row = static_cast<int>(c.leftToRight.size()) * (width + 10) - 10;
    const gui::BoundingBox area = box.CanvasArea();
    // The row sets the width: the text is wrapped to the row less the picture.
    EXPECT_EQ(area.Width(), row + 20);
    int x = area.Width() - 10 - row;
    for (std::size_t i = 0; i < c.leftToRight.size(); ++i) {
      gui::PushButton* button = box.Button(c.leftToRight[i]);
      ASSERT_NE(button, nullptr);
      EXPECT_EQ(button->ControlArea(), (gui::BoundingBox{x, 10, x + width, 35}));
      EXPECT_EQ(button->Caption(), c.shown[i]);
      x += width + 10;
    }
    EXPECT_EQ(box.Buttons().size(), c.leftToRight.size());
    EXPECT_EQ(box.TextControl()->Origin().y, 55);
    EXPECT_EQ(area.Height(), box.Layout().height() + 65);

    QTimer::singleShot(0, &box, [&] { box.Button(c.click)->click(); });
    box.SHOW();
    EXPECT_EQ(box.Result(), c.click);
  }
}

TEST_F(TextBoxTest, ClosingTheBoxWithoutAButtonGivesZero) {
  TEXTBOXMB box(nullptr, "Frage", "Text", "", 0, 100, {}, {std::string("Ja"), std::string("Nein")});
  QTimer::singleShot(0, &box, [&] { box.EndWindow(); });
  box.SHOW();
  EXPECT_EQ(box.Result(), 0);
}

TEST_F(TextBoxTest, ATallPictureGrowsTheBoxInsteadOfLeavingIt) {
  const QPixmap tall(40, 200);
  TEXTBOXMB box(nullptr, "Frage", "Eine Zeile", "", 0, 100, tall, {std::string("OK")});
  const gui::BoundingBox area = box.CanvasArea();
  const gui::BoundingBox picture = box.PictureControl()->ControlArea();
  EXPECT_EQ(area.Height(), 200 + 65);
  EXPECT_EQ(picture.bottom, 55);  // above the band
  EXPECT_EQ(picture.top, area.top - 10);
  // The text is centred on the picture.
  const gui::BoundingBox text = box.TextControl()->ControlArea();
  EXPECT_LE(std::abs((text.top + text.bottom) - (picture.top + picture.bottom)), 1);
}

}  // namespace
}  // namespace vdm::controls::testing
