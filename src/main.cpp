// The program: the application object runs the start and the event loop.
#include "app/appstart.h"

int main(int argc, char** argv) {
  vdm::app::APP app(argc, argv);
  return app.START();
}
