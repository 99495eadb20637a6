// Every caption of the program's windows fits its control, in German and English and with the
// desktop's font small or large: labels, check boxes, radio buttons, push buttons and the entries
// of the GPS dialog's serial lists, each measured the way the toolkit lays the control out.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QTimer>

#include <cstdlib>
#include <vector>

#include "gpsdialog/dlggps.h"
#include "started_program.h"
#include "viewers/viewers.h"
#include "../support/file_bytes.h"
#include "../support/run_until.h"

namespace vdm::program {
namespace {

using test::StartedProgram;
using ::vdm::test::runUntil;
using ::vdm::test::writeAll;

class TextFit : public StartedProgram {
 protected:
  void TearDown() override {
    QApplication::setFont(defaultFont_);
    StartedProgram::TearDown();
  }

  // Ends the program and starts it again in `language`.
  void restartIn(const char* language) {
    app::gEndeNachfrage = false;
    app::gShell->EndWindow();
    ASSERT_TRUE(runUntil([] { return app::gShell == nullptr; }));
    ASSERT_TRUE(WRITEINISTRING("Config", "Sprache", language, ini()));
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
    ASSERT_NE(app::STARTWINDOWS(), nullptr);
  }

  // Starts the program again in `language` with the desktop's font at `points`.
  void restartAt(int points, const char* language) {
    QFont font = defaultFont_;
    font.setPointSize(points);
    QApplication::setFont(font);
    restartIn(language);
  }

  // The width the toolkit needs for the caption against the width the control has; nothing for
  // controls without a caption of one line.
  static std::optional<std::pair<int, int>> neededAndHad(QWidget* widget) {
    if (!widget->isVisibleTo(widget->window())) return std::nullopt;
    if (auto* label = qobject_cast<QLabel*>(widget)) {
      if (label->wordWrap() || label->text().isEmpty() || label->text().contains('\n') || !label->pixmap().isNull()) {
        return std::nullopt;
      }
      return std::pair{label->fontMetrics().horizontalAdvance(label->text()), label->contentsRect().width()};
    }
    if (qobject_cast<QCheckBox*>(widget) != nullptr || qobject_cast<QRadioButton*>(widget) != nullptr) {
      if (static_cast<QAbstractButton*>(widget)->text().isEmpty()) return std::nullopt;
      return std::pair{widget->sizeHint().width(), widget->width()};
    }
    if (auto* button = qobject_cast<QPushButton*>(widget)) {
      if (button->text().isEmpty() || !button->icon().isNull() ||
          button->metaObject()->className() != QByteArray("vdm::gui::PushButton")) {
        return std::nullopt;
      }
      QStyleOptionButton option;
      option.initFrom(button);
      option.text = button->text();
      const QRect contents = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
      return std::pair{button->fontMetrics().horizontalAdvance(QString(button->text()).remove('&')), contents.width()};
    }
    return std::nullopt;
  }

  static void expectCaptionsFit(const gui::Window& window, const std::string& what) {
    for (const gui::Control* control : window.GetAllChildren()) {
      const auto sizes = neededAndHad(control->Widget());
      if (!sizes) continue;
      EXPECT_LE(sizes->first, sizes->second) << what << " " << control->Name() << " \"" << control->Caption() << "\"";
    }
  }

  QFont defaultFont_ = QApplication::font();
};

TEST_F(TextFit, EveryCaptionFitsInBothLanguagesAtTwoFontSizes) {
  for (const int points : {9, 14}) {
    for (const char* language : {"eng", "ger"}) {
      const std::string what = std::string(language) + " " + std::to_string(points) + "pt";
      SCOPED_TRACE(what);
      restartAt(points, language);
      ASSERT_FALSE(HasFatalFailure());
      expectCaptionsFit(main(), what + " main window");
      for (const auto& [command, key] : {std::pair{"PROGPS", "GPS"}, std::pair{"PRODATEIPARAMETER", "DATEIKONF"},
                                         std::pair{"PROEXTRAPARAMETER", "EXTRAPAR"}}) {
        // The windows open at the end open again at the start; the command would close them.
        if (app::gShell->WINGET(key) == nullptr) app::gShell->invokeCommand(command);
        gui::Window* window = app::gShell->WINGET(key);
        ASSERT_NE(window, nullptr) << key;
        expectCaptionsFit(*window, what + " " + key);
      }
      // The serial lists show each of their entries whole.
      auto* gps = dynamic_cast<gpsdialog::DLGGPS*>(app::gShell->WINGET("GPS"));
      ASSERT_NE(gps, nullptr);
      for (const char* name : {"COMPORT", "COMBAUD", "COMBITS", "COMPARI", "COMSTOP"}) {
        auto* box = qobject_cast<QComboBox*>(gps->FindControl(name)->Widget());
        ASSERT_NE(box, nullptr);
        for (int i = 0; i < box->count(); ++i) {
          QStyleOptionComboBox option;
          option.initFrom(box);
          const QSize text(box->fontMetrics().horizontalAdvance(box->itemText(i)), box->height());
          EXPECT_LE(box->style()->sizeFromContents(QStyle::CT_ComboBox, &option, text, box).width(), box->width())
              << name << " \"" << box->itemText(i).toStdString() << "\"";
        }
      }
      // The about box, which is modal.
      bool seen = false;
      QTimer poll;
      QObject::connect(&poll, &QTimer::timeout, [&] {
        for (gui::Window* window : app::gShell->OwnedWindows()) {
          auto* dialog = qobject_cast<QDialog*>(window->TopWidget());
          if (dialog == nullptr || !dialog->isVisible() || !dialog->isModal()) continue;
          poll.stop();
          seen = true;
          expectCaptionsFit(*window, what + " about box");
          dialog->reject();
          return;
        }
      });
      poll.start(10);
      app::gShell->invokeCommand("HILURHEBERHINWEIS");
      poll.stop();
      EXPECT_TRUE(seen);
    }
  }
}

// Controls stand whole where the user sees them, in both languages and at both font sizes: the
// text viewer's row of character-set controls is as high as its text, the shaped help and info
// buttons of the main window's middle column do not touch, and the file-run dialog's help buttons
// lie inside their window.
TEST_F(TextFit, ControlsStandWholeAndApart) {
  const std::string text = root_ + "points.txt";
  writeAll(text, "P1 1.5 2.5\r\n");
  for (const int points : {9, 14}) {
    for (const char* language : {"eng", "ger"}) {
      const std::string what = std::string(language) + " " + std::to_string(points) + "pt";
      SCOPED_TRACE(what);
      restartAt(points, language);
      ASSERT_FALSE(HasFatalFailure());

      ASSERT_TRUE(viewers::showInViewer("TEXTQUELL", text));
      gui::Window* viewer = app::gShell->WINGET("TEXTQUELL");
      ASSERT_NE(viewer, nullptr);
      // In the row's font, as the buttons beside them, and as high as their text.
      const double rowPoints = viewer->FindControl("BUTFONT")->Widget()->font().pointSizeF();
      for (const char* name : {"FITCHARSET", "CHECKOEM", "FITCODEPAGE", "SLECODEPAGE"}) {
        QWidget* widget = viewer->FindControl(name)->Widget();
        EXPECT_EQ(widget->font().pointSizeF(), rowPoints) << name;
        EXPECT_GE(widget->height(), widget->fontMetrics().height()) << name;
      }

      const int middle = main().FindControl("BUTKOPEINFHIL")->Widget()->geometry().center().x();
      std::vector<gui::Control*> column;
      for (gui::Control* control : main().GetAllChildren()) {
        const QWidget* widget = control->Widget();
        const std::string& caption = control->Caption();
        if (qobject_cast<const QPushButton*>(widget) != nullptr && (caption == "?" || caption == "i") &&
            std::abs(widget->geometry().center().x() - middle) < 3) {
          column.push_back(control);
        }
      }
      ASSERT_GT(column.size(), 5u);
      for (const gui::Control* a : column) {
        for (const gui::Control* b : column) {
          if (a == b) continue;
          EXPECT_FALSE(a->Widget()->geometry().adjusted(0, 0, 0, 1).intersects(b->Widget()->geometry()))
              << a->Name() << " touches " << b->Name();
        }
      }

      if (app::gShell->WINGET("DATEIKONF") == nullptr) app::gShell->invokeCommand("PRODATEIPARAMETER");
      gui::Window* run = app::gShell->WINGET("DATEIKONF");
      ASSERT_NE(run, nullptr);
      for (const char* name : {"BUTHILFEEINGABE", "BUTHILFEFILTER", "BUTHILFEAUSGABE", "BUTACHTUNG"}) {
        QWidget* widget = run->FindControl(name)->Widget();
        EXPECT_TRUE(widget->parentWidget()->rect().contains(widget->geometry())) << name;
      }
    }
  }
}

}  // namespace
}  // namespace vdm::program
