// A user's start and exit of the program, with a tiny and a large settings file: the shell, the
// main window and the windows of the last run read and write veldomar.ini as the program does.
// Each start reads a settings file with the greeting on (second argument 1: the shell waits its
// 4 s greeting) or off (0: the shell's short 0.5 s wait); the tiny file shows that floor.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/appglobals.h"
#include "app/appstart.h"
#include "app/startpaths.h"
#include "helpers/sysquery.h"
#include "mainwindow/koordtrans.h"
#include "platform/gui/testharness.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kLargeIniBytes = 10u * 1024u * 1024u;
constexpr int kExitWaitMs = 5000;

// The main window as the program attaches it.
class MainWindowPort : public vdm::app::MainWindowPort {
 public:
  void create(vdm::app::WINSHELL& shell) {
    vdm::mainwindow::shellLook().iniFile = shell.settingsFile();
    window_ = new vdm::mainwindow::DTAKOORDTRANS(&shell);
    window_->Show();
  }
  vdm::gui::Window& window() override { return *window_; }
  void GROESSENEU() override {
    if (window_ != nullptr) window_->GROESSENEU();
  }
  bool summandOrMultiplierOn() const override { return false; }

 private:
  QPointer<vdm::mainwindow::DTAKOORDTRANS> window_;
};

MainWindowPort gMainWindow;

// A settings file of about `bytes` bytes: many sections of earlier windows, the program's own
// sections last, where a lookup has the furthest to go.
std::string settingsText(std::size_t bytes, bool greeting) {
  std::string text =
      "[Copyright]\nCopyright=notice\nVersion=" + std::string(vdm::gProgTitel) + " " + vdm::gVersion + "\n";
  for (int section = 0; text.size() < bytes; ++section) {
    text += "\n[Fenster" + std::to_string(section) + "]\n";
    for (int key = 0; key < 8; ++key) {
      text += "Schluessel" + std::to_string(key) + "=ein Wert von etwa vierzig Zeichen Laenge " + std::to_string(key) +
              "\n";
    }
  }
  text += std::string("\n[Config]\nBegruessung=") + (greeting ? "T" : "F") + "\nSprache=eng\nEndeNachfrage=F\n";
  return text;
}

struct Folder {
  Folder() {
    std::string pattern = (fs::temp_directory_path() / "vdm_bench_XXXXXX").string();
    path = ::mkdtemp(pattern.data()) != nullptr ? pattern + "/" : std::string();
    ::setenv("VELDOMAR_USER_DIR", path.c_str(), 1);
    ::setenv("VELDOMAR_DATA_DIR", VELDOMAR_DATA_DIR, 1);
  }
  ~Folder() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
  std::string path;
};

double secondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

bool exitProgram() {
  vdm::app::gEndeNachfrage = false;
  vdm::app::gShell->EndWindow();
  // A benchmark is run by hand, without ctest's limit: a shell that never closes is reported
  // after a while instead of holding the run for ever.
  QElapsedTimer clock;
  clock.start();
  while (vdm::app::gShell != nullptr) {
    if (clock.elapsed() >= kExitWaitMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return true;
}

void runStartAndExit(benchmark::State& state, bool measureStart) {
  Folder folder;
  const std::string text = settingsText(static_cast<std::size_t>(state.range(0)), state.range(1) != 0);
  const std::string ini = folder.path + vdm::app::kIniFileName;
  vdm::gui::testApp();
  vdm::app::setMainWindowFactory([](vdm::app::WINSHELL& shell) -> vdm::app::MainWindowPort* {
    gMainWindow.create(shell);
    return &gMainWindow;
  });
  for (auto _ : state) {
    // Every start reads the same file, whatever the exit before it wrote.
    std::ofstream(ini, std::ios::binary) << text;
    // The previous exit asked the application to quit, which ends every event loop at once, the
    // greeting's wait too; a finished application loop clears that, as a new process starts clear.
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
    auto started = std::chrono::steady_clock::now();
    vdm::app::WINSHELL* shell = vdm::app::STARTWINDOWS();
    const double startSeconds = secondsSince(started);
    if (shell == nullptr) {
      state.SkipWithError("the start failed");
      return;
    }
    started = std::chrono::steady_clock::now();
    if (!exitProgram()) {
      state.SkipWithError("the shell did not close");
      return;
    }
    state.SetIterationTime(measureStart ? startSeconds : secondsSince(started));
  }
  state.counters["ini_bytes"] = static_cast<double>(text.size());
  state.counters["greeting"] = static_cast<double>(state.range(1));
}

void BM_StartWithSettingsFile(benchmark::State& state) { runStartAndExit(state, true); }
void BM_ExitWithSettingsFile(benchmark::State& state) { runStartAndExit(state, false); }

BENCHMARK(BM_StartWithSettingsFile)
    ->ArgsProduct({{0, kLargeIniBytes}, {0, 1}})
    ->ArgNames({"ini", "greeting"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_ExitWithSettingsFile)
    ->Args({0, 0})
    ->Args({kLargeIniBytes, 0})
    ->ArgNames({"ini", "greeting"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
