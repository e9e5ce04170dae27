/*
 * Gives a control its own name and description for screen readers by subclassing its window.
 * GiveAccessibleName ties a heap-allocated pair of strings to the window, and Answer then sees the
 * window's messages first. When asked for the client area's accessible object, it wraps the
 * system's in a TNamedAccessible, which answers for the two texts and forwards the other
 * questions. The pair lives until the window's WM_NCDESTROY; each wrapper has copies, so one that
 * a client still holds does not depend on it.
 */
#include "platform/win32/accessibility.h"

#include <commctrl.h>
#include <oleacc.h>

#include <new>
#include <stdexcept>

namespace {

// The system's accessible object for the control, with two answers of its own.
// Everything else goes to the system's object, which Wine and Windows both make.
class TNamedAccessible final : public IAccessible {
public:
  // Takes over the caller's reference to Inner: there is no AddRef here, and the destructor
  // releases it.
  TNamedAccessible(IAccessible* Inner, const std::wstring& Name, const std::wstring& Description)
      : inner(Inner), name(Name), description(Description)
  {
  }
  TNamedAccessible(const TNamedAccessible&) = delete;
  TNamedAccessible& operator=(const TNamedAccessible&) = delete;

  // IUnknown. Interfaces other than these three are the system object's own.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID Id, void** Object) override
  {
    if (!Object)
      return E_POINTER;
    // IUnknown and IDispatch must lead back to this object too: passed on, they would hand the
    // client the system's object, which knows nothing of our texts.
    if (IsEqualIID(Id, IID_IUnknown) || IsEqualIID(Id, IID_IDispatch) || IsEqualIID(Id, IID_IAccessible)) {
      *Object = static_cast<IAccessible*>(this);
      AddRef();
      return S_OK;
    }
    return inner->QueryInterface(Id, Object);
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&references)); }
  ULONG STDMETHODCALLTYPE Release() override
  {
    // Once the object is deleted its count cannot be read, so the result comes from this local
    // copy.
    const LONG left = InterlockedDecrement(&references);
    if (left == 0)
      delete this;
    return static_cast<ULONG>(left);
  }

  // IDispatch
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* Count) override { return inner->GetTypeInfoCount(Count); }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT Index, LCID Locale, ITypeInfo** Info) override
  {
    return inner->GetTypeInfo(Index, Locale, Info);
  }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID Id, LPOLESTR* Names, UINT Count, LCID Locale,
                                          DISPID* Ids) override
  {
    return inner->GetIDsOfNames(Id, Names, Count, Locale, Ids);
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID Member, REFIID Id, LCID Locale, WORD Flags, DISPPARAMS* Parameters,
                                   VARIANT* Result, EXCEPINFO* Exception, UINT* ArgumentError) override
  {
    return inner->Invoke(Member, Id, Locale, Flags, Parameters, Result, Exception, ArgumentError);
  }

  // IAccessible: the name and the description of the control itself are ours.
  HRESULT STDMETHODCALLTYPE get_accName(VARIANT Child, BSTR* Name) override
  {
    // An empty name counts as none given, and the system's answer stands; so it does for a child
    // element, such as number 1.
    return Own(Child) && !name.empty() ? Text(name, Name) : inner->get_accName(Child, Name);
  }
  HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT Child, BSTR* Description) override
  {
    return Own(Child) && !description.empty() ? Text(description, Description)
                                              : inner->get_accDescription(Child, Description);
  }
  HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** Parent) override
  {
    return inner->get_accParent(Parent);
  }
  HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* Count) override
  {
    return inner->get_accChildCount(Count);
  }
  HRESULT STDMETHODCALLTYPE get_accChild(VARIANT Child, IDispatch** Object) override
  {
    return inner->get_accChild(Child, Object);
  }
  HRESULT STDMETHODCALLTYPE get_accValue(VARIANT Child, BSTR* Value) override
  {
    return inner->get_accValue(Child, Value);
  }
  HRESULT STDMETHODCALLTYPE get_accRole(VARIANT Child, VARIANT* Role) override
  {
    return inner->get_accRole(Child, Role);
  }
  HRESULT STDMETHODCALLTYPE get_accState(VARIANT Child, VARIANT* State) override
  {
    return inner->get_accState(Child, State);
  }
  HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT Child, BSTR* Help) override
  {
    return inner->get_accHelp(Child, Help);
  }
  HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* File, VARIANT Child, LONG* Topic) override
  {
    return inner->get_accHelpTopic(File, Child, Topic);
  }
  HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT Child, BSTR* Shortcut) override
  {
    return inner->get_accKeyboardShortcut(Child, Shortcut);
  }
  HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* Child) override { return inner->get_accFocus(Child); }
  HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* Children) override
  {
    return inner->get_accSelection(Children);
  }
  HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT Child, BSTR* Action) override
  {
    return inner->get_accDefaultAction(Child, Action);
  }
  HRESULT STDMETHODCALLTYPE accSelect(LONG Flags, VARIANT Child) override
  {
    return inner->accSelect(Flags, Child);
  }
  HRESULT STDMETHODCALLTYPE accLocation(LONG* Left, LONG* Top, LONG* Width, LONG* Height,
                                        VARIANT Child) override
  {
    return inner->accLocation(Left, Top, Width, Height, Child);
  }
  HRESULT STDMETHODCALLTYPE accNavigate(LONG Direction, VARIANT Start, VARIANT* End) override
  {
    return inner->accNavigate(Direction, Start, End);
  }
  HRESULT STDMETHODCALLTYPE accHitTest(LONG X, LONG Y, VARIANT* Child) override
  {
    return inner->accHitTest(X, Y, Child);
  }
  HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT Child) override
  {
    return inner->accDoDefaultAction(Child);
  }
  HRESULT STDMETHODCALLTYPE put_accName(VARIANT Child, BSTR Name) override
  {
    return inner->put_accName(Child, Name);
  }
  HRESULT STDMETHODCALLTYPE put_accValue(VARIANT Child, BSTR Value) override
  {
    return inner->put_accValue(Child, Value);
  }

private:
  // Private, so that the object can end only through Release.
  ~TNamedAccessible() { inner->Release(); }

  // The type is checked first, because lVal means something only when the variant holds a VT_I4.
  static bool Own(const VARIANT& Child) { return Child.vt == VT_I4 && Child.lVal == CHILDID_SELF; }
  static HRESULT Text(const std::wstring& Text, BSTR* Out)
  {
    if (!Out)
      return E_POINTER;
    *Out = SysAllocStringLen(Text.data(), static_cast<UINT>(Text.size()));
    // The string now belongs to the caller, who frees it with SysFreeString; null here means that
    // memory ran out.
    return *Out ? S_OK : E_OUTOFMEMORY;
  }

  // Starts at one for the creator, whose share Answer gives up once the object has been handed
  // over.
  LONG references = 1;
  IAccessible* inner;
  const std::wstring name, description;
};

// The subclass owns this from the moment SetWindowSubclass succeeds.
struct TNames {
  std::wstring name, description;
};

// Identifies the subclass together with the procedure's address, so setting and removing must use
// the same pair.
constexpr UINT_PTR SubclassId = 1;

// A screen reader's question never raises: what cannot be answered is the system's
// answer, or none.
LRESULT CALLBACK Answer(HWND Window, UINT Message, WPARAM W, LPARAM L, UINT_PTR, DWORD_PTR Data) noexcept
{
  auto* names = reinterpret_cast<TNames*>(Data);
  if (Message == WM_NCDESTROY) {
    // WM_NCDESTROY is the last message a window gets. The subclass goes before its strings, so
    // that no later call could find a dangling pointer, and the message still travels on below.
    RemoveWindowSubclass(Window, &Answer, SubclassId);
    delete names;
  } else if (Message == WM_GETOBJECT && static_cast<LONG>(L) == OBJID_CLIENT) {
    // The test above compares only the low 32 bits: OBJID_CLIENT is -4, and matches whether L came
    // as 0xFFFFFFFC or sign-extended to 64 bits.
    IAccessible* standard = nullptr;
    if (SUCCEEDED(CreateStdAccessibleObject(Window, OBJID_CLIENT, IID_IAccessible,
                                            reinterpret_cast<void**>(&standard)))) {
      auto* named = new (std::nothrow) TNamedAccessible(standard, names->name, names->description);
      if (!named) {
        // No wrapper exists to own this reference, so it is given back here, and the system
        // answers without our texts.
        standard->Release();
        return DefSubclassProc(Window, Message, W, L);
      }
      const LRESULT answer = LresultFromObject(IID_IAccessible, W, named);
      // Drops the creator's reference only: what LresultFromObject still needs it holds itself,
      // and the last Release from there deletes the wrapper.
      named->Release();
      return answer;
    }
  }
  return DefSubclassProc(Window, Message, W, L);
}

std::wstring Wide(const std::u16string& Text)
{
  // On Windows wchar_t is a 16-bit UTF-16 unit like char16_t, so the units, surrogate pairs
  // included, are copied unchanged.
  return std::wstring(reinterpret_cast<const wchar_t*>(Text.data()), Text.size());
}

} // namespace

// Must run on the thread that made the control, since SetWindowSubclass does not work across
// threads. Either text may be empty.
void GiveAccessibleName(HWND Control, const std::u16string& Name, const std::u16string& Description)
{
  auto* names = new TNames{Wide(Name), Wide(Description)};
  if (!SetWindowSubclass(Control, &Answer, SubclassId, reinterpret_cast<DWORD_PTR>(names))) {
    // Answer was never installed and will not see WM_NCDESTROY with this pair, so it is freed here
    // before the throw.
    delete names;
    throw std::runtime_error("The window's controls cannot be created");
  }
}
