// The boxes in the browser: a modal <dialog> with the title, the text and OK. It
// returns at once; the page behind it is inert, and the timers go on, until Enter,
// Esc or OK closes it.

#include "platform/application.h"
#include "platform/errors.h"
#include "platform/messagebox.h"
#include "platform/openboxes.h"

#include <emscripten.h>

namespace {

TOpenBoxes openBoxes;

EM_JS(void, WebOpenBox, (const char16_t* Title, const char16_t* Text, bool Critical), {
  var box = document.createElement('dialog');
  box.className = Critical ? 'box critical' : 'box';
  box.setAttribute('aria-label', UTF16ToString(Title));
  var form = document.createElement('form');
  form.method = 'dialog';
  var heading = document.createElement('h1');
  heading.textContent = UTF16ToString(Title);
  var text = document.createElement('p');
  text.textContent = UTF16ToString(Text);
  var ok = document.createElement('button');
  ok.textContent = 'OK';
  form.append(heading, text, ok);
  box.append(form);
  box.addEventListener(
      'close', function() {
        box.remove();
        _CubewhirlBoxClosed();
      });
  document.body.appendChild(box);
  box.showModal();
  ok.focus();
});

void Open(std::u16string_view Text, bool Critical)
{
  const std::u16string text(Text);
  openBoxes.Opened();
  WebOpenBox(ApplicationTitle().c_str(), text.c_str(), Critical);
}

} // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void CubewhirlBoxClosed()
{
  openBoxes.Closed();
}

void AfterOpenBoxes(std::function<void()> Then)
{
  openBoxes.After(std::move(Then));
}

void ShowMessage(std::u16string_view Text)
{
  Open(Text, false);
}

void ShowErrorReport(std::u16string_view Text)
{
  Open(Text, true);
}
