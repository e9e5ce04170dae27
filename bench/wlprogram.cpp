// The Linux program as the Wayland benchmark runs it: the same application, window
// and event loop, with the speeds set as SET sets them from "0.01" (a compositor
// takes no typing from outside) and, where WLPROGRAM_SIZE says WIDTHxHEIGHT, the
// window opened at that size.

#include "core/floatrules.h"
#include "core/strtofloat.h"
#include "main.h"
#include "platform/application.h"
#include "platform/qt/forms.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
  TApplication application(argc, argv);
  TForm1 form;
  Form1 = &form;
  for (float* speed : {&SpeedX, &SpeedY, &SpeedZ})
    StoreSingle(*speed, StrToFloat(u"0.01", u'.'));
  int width = 0, height = 0;
  if (const char* size = std::getenv("WLPROGRAM_SIZE");
      size && std::sscanf(size, "%dx%d", &width, &height) == 2)
    WidgetOf(form.Native()).resize(width, height);
  return application.Run(form);
}
