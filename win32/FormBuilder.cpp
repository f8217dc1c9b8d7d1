// Builds the main window, its page control and pages, and every control of
// the stored layout at its scaled place; lays the pages out on resize.
#include <windows.h>

#include <commctrl.h>

#include <algorithm>

#include "imaging/Exceptions.h"
#include "imaging/win32/WideText.h"
#include "pages/SaveDialogName.h"
#include "pages/WindowPlacement.h"
#include "win32/CaptionFit.h"
#include "win32/ErrorBoxWin32.h"
#include "win32/LogoPainter.h"
#include "win32/TVireoForm1.h"

namespace snaplark::win32 {

namespace {

// CreateMainWindow registers both classes, and the same constants name them when the windows are
// created.
constexpr const wchar_t* kMainClass = L"TVireoForm1";
constexpr const wchar_t* kPageClass = L"TTabSheet";

// For a child window CreateWindowExW takes the control id in its menu parameter. The step through
// INT_PTR widens the int to pointer size before the cast.
HMENU AsMenu(int id) { return reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)); }

// The part of a CreateWindowExW call that depends on the control's kind; CreateControl supplies
// the rest.
struct ControlStyle {
  const wchar_t* className;
  DWORD style;
  DWORD exStyle;
};

// Some kinds share one style and differ only later: Label and LabelWrap are the same static
// control, but SizeControl measures a Label whose width is 0. NumberEdit is created exactly like
// Edit. SS_NOPREFIX keeps an ampersand in a caption from turning into an underline.
ControlStyle StyleOf(ControlKind kind) {
  // Group boxes and the controls they frame are siblings that overlap, so each one must clip the
  // others when it paints.
  constexpr DWORD child = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
  switch (kind) {
    case ControlKind::Label: return {WC_STATICW, child | SS_LEFT | SS_NOPREFIX, 0};
    case ControlKind::LabelRight: return {WC_STATICW, child | SS_RIGHT | SS_NOPREFIX, 0};
    case ControlKind::LabelWrap: return {WC_STATICW, child | SS_LEFT | SS_NOPREFIX, 0};
    case ControlKind::Panel: return {WC_STATICW, child | SS_LEFT | SS_CENTERIMAGE | SS_NOPREFIX, 0};
    case ControlKind::Edit: return {WC_EDITW, child | WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE};
    case ControlKind::NumberEdit: return {WC_EDITW, child | WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE};
    case ControlKind::Button: return {WC_BUTTONW, child | WS_TABSTOP | BS_PUSHBUTTON, 0};
    case ControlKind::CheckBox: return {WC_BUTTONW, child | WS_TABSTOP | BS_AUTOCHECKBOX, 0};
    // Windows clears the other radio buttons of a group on a click. No style here sets WS_GROUP,
    // so the radio buttons of one page act as a single group.
    case ControlKind::RadioButton: return {WC_BUTTONW, child | WS_TABSTOP | BS_AUTORADIOBUTTON, 0};
    case ControlKind::DropDownList:
      return {WC_COMBOBOXW, child | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, 0};
    case ControlKind::GroupBox: return {WC_BUTTONW, child | BS_GROUPBOX, 0};
    case ControlKind::ListBox:
      // LBS_NOINTEGRALHEIGHT keeps the exact height LayOutPage gives the list; without it the list
      // would shrink to whole rows and leave a gap below.
      return {WC_LISTBOXW, child | WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT, WS_EX_CLIENTEDGE};
    case ControlKind::Title: return {WC_STATICW, child | SS_LEFT | SS_NOPREFIX, 0};
    case ControlKind::VersionLabel: return {WC_STATICW, child | SS_LEFT | SS_NOPREFIX, 0};
  }
  // Every ControlKind has its case above, so this only serves a value outside the enum.
  return {WC_STATICW, child, 0};
}


}  // namespace

// Must run before CreatePages, which needs window_ as parent, the page class registered and scale_
// set. Throws when the window cannot be created; the timers are attached last because they need
// its handle.
void TVireoForm1::CreateMainWindow() {
  HINSTANCE instance = ::GetModuleHandleW(nullptr);
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = &TVireoForm1::MainWindowProc;
  windowClass.hInstance = instance;
  windowClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
  // Win32 accepts a system colour index plus one in place of a brush handle.
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.hIcon = ::LoadIconW(nullptr, IDI_APPLICATION);
  windowClass.lpszClassName = kMainClass;
  ::RegisterClassExW(&windowClass);

  // The structure is reused for the pages: only procedure, name and icon differ from the main
  // window's class.
  windowClass.lpfnWndProc = &TVireoForm1::PageWindowProc;
  windowClass.lpszClassName = kPageClass;
  windowClass.hIcon = nullptr;
  ::RegisterClassExW(&windowClass);

  // No window exists yet, so the system's density serves as a first guess and is checked again
  // below.
  scale_ = FormScale(FormScale::DpiOf(nullptr));
  const FormGeometry& form = kFormGeometry;
  // The last argument reaches the window procedure in the creation messages, the way a static
  // procedure gets at its object. WS_EX_CONTROLPARENT lets keyboard navigation enter the pages.
  // Left and top are passed unscaled; width and height are scaled.
  window_ = ::CreateWindowExW(WS_EX_CONTROLPARENT, kMainClass, kApplicationTitle,
                              WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, form.left, form.top, scale_(form.width),
                              scale_(form.height), nullptr, nullptr, instance, this);
  if (window_ == nullptr) throw Exception("Cannot create the main window");
  // The window's own screen may have another density than the system's.
  const int dpi = FormScale::DpiOf(window_);
  // With a system at 96 dpi and the window on a 144 dpi screen, the width of 640 was created as
  // 512 and becomes 768 here.
  if (dpi != scale_.Dpi()) {
    scale_ = FormScale(dpi);
    ::SetWindowPos(window_, nullptr, 0, 0, scale_(form.width), scale_(form.height), SWP_NOMOVE | SWP_NOZORDER);
  }
  for (MessageTimer* timer : {&Timer1_, &Timer2_, &Timer3_, &Timer4_, &Timer5_}) timer->Attach(window_);
}

// The order matters: pages first, since they are the parents of the controls, then the controls of
// the table, then those made by hand, and only then fonts, sizes and page rectangles. The 10 by 10
// sizes are placeholders until LayOutPages runs.
void TVireoForm1::CreatePages() {
  HINSTANCE instance = ::GetModuleHandleW(nullptr);
  pageControl_ = ::CreateWindowExW(0, WC_TABCONTROLW, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | TCS_BUTTONS |
                                   TCS_FLATBUTTONS, 0, 0, 10, 10, window_, AsMenu(idPageControl1), instance, nullptr);
  // Counts tabs and slots of pages_ together. The window property stores index + 1, because
  // GetPropW returns null for a missing property and page 0 would look the same.
  int index = 0;
  for (const PageLayout& page : FormPages()) {
    std::wstring caption = WideFromUtf8(page.caption);
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = caption.data();
    ::SendMessageW(pageControl_, TCM_INSERTITEMW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
    // The pages lie over the page control's display area, as its siblings.
    pages_[static_cast<std::size_t>(index)] =
        // Not clipping its children: a group box paints only its frame and
        // caption, the page's own background shows inside it.
        ::CreateWindowExW(WS_EX_CONTROLPARENT, kPageClass, caption.c_str(), WS_CHILD | WS_CLIPSIBLINGS,
                          0, 0, 10, 10, window_, nullptr, instance, this);
    ::SetPropW(pages_[static_cast<std::size_t>(index)], L"SnaplarkPage", reinterpret_cast<HANDLE>(static_cast<INT_PTR>(index + 1)));
    ++index;
  }
  // The pages lie above the page control, which draws only the tabs around them.
  ::SetWindowPos(pageControl_, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  // CreateControl looks its parent up in pages_, so all pages must exist by now.
  for (const ControlLayout& control : FormControls()) CreateControl(control);
  // A group box lies below the controls it frames, or it would paint over them.
  for (const ControlLayout& control : FormControls())
    if (control.kind == ControlKind::GroupBox)
      ::SetWindowPos(Control(control.id), HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);

  // What the table's kinds leave open.
  HWND format = Control(idFileFormat);
  // The order of the items counts, as the initial selection is an index into it. The converted
  // string lives until the end of the statement, and SendMessageW has returned by then.
  for (const char* item : kFileFormatItems)
    ::SendMessageW(format, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(WideFromUtf8(item).c_str()));
  ::SendMessageW(format, CB_SETCURSEL, kInitialFileFormatIndex, 0);

  // The folder tree has no row in the control table, so it is created here and entered in
  // controls_ by hand, where Control() finds it like the others.
  HWND settings = pages_[static_cast<std::size_t>(PageId::Settings)];
  HWND tree = ::CreateWindowExW(WS_EX_CLIENTEDGE, WC_TREEVIEWW, L"",
                                WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_CLIPSIBLINGS | TVS_HASBUTTONS |
                                    TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS,
                                0, 0, 10, 10, settings, AsMenu(idDirectoryTree1), instance, nullptr);
  controls_[idDirectoryTree1] = tree;
  DirectoryTree1.Attach(tree);

  // The scroll box has no row in the table either; its handle goes into controls_ so that
  // LayOutPage can place it.
  controls_[idScrollBox1] = ScrollBox1.Create(pages_[static_cast<std::size_t>(PageId::Capture)], idScrollBox1);
  // These wrap edit controls the table loop has already created; attached earlier, they would get
  // a null handle from Control().
  LabeledEdit1.Attach(Control(idLabeledEdit1));
  LabeledEdit2.Attach(Control(idLabeledEdit2));
  LabeledEdit3.Attach(Control(idLabeledEdit3));
  LabeledEdit4.Attach(Control(idLabeledEdit4));
  LabeledEdit5.Attach(Control(idLabeledEdit5));
  // Fonts and sizes at the window's scale, then the places.
  ApplyScale(scale_);
  // This sizes only the page control and the pages. The controls get their places from LayOutPage,
  // one page at a time.
  LayOutPages();
}

// Creates the control with no size or place: SizeControl gives it the size and LayOutPage the
// position. The handle is stored under its id, so ids must be unique or a later row would replace
// an earlier one.
void TVireoForm1::CreateControl(const ControlLayout& layout) {
  HWND page = pages_[static_cast<std::size_t>(layout.page)];
  const ControlStyle style = StyleOf(layout.kind);
  const std::wstring text = WideFromUtf8(layout.text);
  HWND control = ::CreateWindowExW(style.exStyle, style.className, text.c_str(), style.style, 0, 0, 0, 0, page,
                                   AsMenu(layout.id), ::GetModuleHandleW(nullptr), nullptr);
  controls_[layout.id] = control;
  if (layout.checked) ::SendMessageW(control, BM_SETCHECK, BST_CHECKED, 0);
}

// Sets font and size but leaves the position alone, so it can run for controls on any page, shown
// or not.
void TVireoForm1::SizeControl(const ControlLayout& layout) {
  HWND control = Control(layout.id);
  ::SendMessageW(control, WM_SETFONT,
                 reinterpret_cast<WPARAM>(layout.kind == ControlKind::Title ? titleFont_ : font_), FALSE);
  // A row with height 0 gets 24 design pixels, which is 19 at 96 dpi.
  int height = layout.height > 0 ? scale_(layout.height) : scale_(24);
  // The height given to a combo box includes its dropped list, so the row's own height would leave
  // no room for the items.
  if (layout.kind == ControlKind::DropDownList) height = scale_(200);  // with its list open
  int width = scale_(layout.width);
  // Only a Label without a width is measured from its text; other rows of width 0 stay empty until
  // LayOutPage or AboutPageResize sizes them.
  if (layout.width == 0 && layout.kind == ControlKind::Label)
    width = CaptionWidth(control, WideFromUtf8(layout.text)) + 2;
  ::SetWindowPos(control, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// A new FormScale starts at growth 1.0, so growth found at the old density is dropped and
// FitCaptions, run after the new fonts are set, finds it afresh.
void TVireoForm1::ChangeDensity(int dpi, const RECT& suggested) {
  // The window moved to a screen of another density: the stored layout and
  // its fonts once more at the new scale, in the size Windows suggests.
  ApplyScale(FormScale(dpi));
  ::SetWindowPos(window_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
  LayOutPages();
  // A negative activePage_ means there is no page to lay out. Only the active page has its
  // controls moved here.
  if (activePage_ >= 0) LayOutPage(static_cast<PageId>(activePage_));
  FitCaptions();
  ::InvalidateRect(window_, nullptr, TRUE);
}

// Changes fonts and sizes, not places: callers follow it with LayOutPages, and with LayOutPage
// where a page is active, or the controls keep positions of the old scale.
void TVireoForm1::ApplyScale(const FormScale& scale) {
  scale_ = scale;
  HFONT oldFont = font_, oldTitleFont = titleFont_;  // none yet on the first call
  font_ = scale_.CreateFormFont(kFormGeometry.fontHeight);
  titleFont_ = scale_.CreateFormFont(kFormGeometry.titleFontHeight, L"Verdana");
  ::SendMessageW(pageControl_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
  ::SendMessageW(Control(idDirectoryTree1), WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
  for (const ControlLayout& layout : FormControls()) SizeControl(layout);
  ::SendMessageW(Control(idProcessList), LB_SETITEMHEIGHT, 0, scale_(kListItemHeight));
  ::SendMessageW(Control(idDirectoryTree1), TVM_SETINDENT, static_cast<WPARAM>(scale_(kTreeIndent)), 0);
  // Controls use the font handle they were given without owning it, so the old fonts may go only
  // after every control has received the new one.
  if (oldFont != nullptr) ::DeleteObject(oldFont);
  if (oldTitleFont != nullptr) ::DeleteObject(oldTitleFont);
}

// Measures, enlarges the layout and measures again until every caption fits. Fonts ignore growth,
// so the boxes gain on their text: at 96 dpi a button of 75 design pixels is 60 wide, and 69 after
// a growth of 1.15.
void TVireoForm1::FitCaptions() {
  // Each pass lands on the largest ratio found, so one or two passes settle
  // it; the cap guards against needs that grow with the layout.
  constexpr int kMostPasses = 6;
  for (int pass = 0; pass < kMostPasses; ++pass) {
    const double growth =
        CaptionGrowthNeeded(FormControls(), [this](int id) { return Control(id); }, scale_);
    if (growth <= 1.0) return;
    // At least 1% more: a ratio just above 1 may round back to the same pixels.
    ApplyScale(scale_.Grown(growth > 1.01 ? growth : 1.01));
    // The window grows with its layout, to the stored size at the new scale.
    RECT window{};
    ::GetWindowRect(window_, &window);
    // The larger of the two is kept, so a window already bigger than the grown layout does not
    // shrink. At 96 dpi and growth 1.15 the least width is 589.
    const int width = std::max<int>(window.right - window.left, scale_(kFormGeometry.width));
    const int height = std::max<int>(window.bottom - window.top, scale_(kFormGeometry.height));
    ::SetWindowPos(window_, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    LayOutPages();
    if (activePage_ >= 0) LayOutPage(static_cast<PageId>(activePage_));
  }
}

// Moves the window without resizing it, fitted to the primary monitor's work area, which leaves
// out the taskbar. If the monitor cannot be queried the window stays where it is.
void TVireoForm1::PlaceOnPrimaryMonitor() {
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  if (::GetMonitorInfoW(::MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &monitor) == FALSE) return;
  RECT window{};
  ::GetWindowRect(window_, &window);
  const RECT& work = monitor.rcWork;
  const TRect placed = KeepOnScreen(TRect{window.left, window.top, window.right, window.bottom},
                                    TRect{work.left, work.top, work.right, work.bottom});
  ::SetWindowPos(window_, nullptr, placed.Left, placed.Top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Uses find rather than the index operator, so an unknown id gives null and adds no entry to the
// map.
HWND TVireoForm1::Control(int id) const {
  const auto found = controls_.find(id);
  return found != controls_.end() ? found->second : nullptr;
}

// With FALSE, TCM_ADJUSTRECT turns the page control's rectangle into the area inside its tabs. The
// main window's client area can stand for that rectangle because LayOutPages stretches the page
// control over all of it.
RECT TVireoForm1::PageRect() const {
  RECT area{};
  ::GetClientRect(window_, &area);
  ::SendMessageW(pageControl_, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
  return area;
}

// The page control is resized first and the pages are then fitted into its display area. Hidden
// pages are moved as well, so each has its proper size when it is shown.
void TVireoForm1::LayOutPages() {
  RECT client{};
  ::GetClientRect(window_, &client);
  ::MoveWindow(pageControl_, 0, 0, client.right, client.bottom, TRUE);
  const RECT area = PageRect();
  for (HWND page : pages_)
    ::MoveWindow(page, area.left, area.top, area.right - area.left, area.bottom - area.top, TRUE);
}

// Works in two steps: rows of the table go to their stored places, then the switch sizes the areas
// that depend on the page's current size. The page window must already have its final size.
void TVireoForm1::LayOutPage(PageId page) {
  RECT client{};
  ::GetClientRect(pages_[static_cast<std::size_t>(page)], &client);
  const int width = client.right, height = client.bottom;
  // The controls of the table at their places; those in a right strip follow its left edge.
  for (const ControlLayout& layout : FormControls()) {
    if (layout.page != page) continue;
    // On a settings page 600 pixels wide at 96 dpi, the strip of 296 becomes 237 and starts at
    // 363; a control with x = 23 adds 18 and lands at 381.
    const int left = layout.rightStripWidth > 0 ? width - scale_(layout.rightStripWidth) : 0;
    ::SetWindowPos(Control(layout.id), nullptr, left + scale_(layout.x), scale_(layout.y), 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  switch (page) {
    // Panel1 spans the top, the list fills the left part below it, and Panel7 is a narrow bar on
    // the line where the right strip begins.
    case PageId::Process: {
      const int top = scale_(kProcessTopStrip);
      ::MoveWindow(Control(idPanel1), 0, 0, width, top, TRUE);
      ::MoveWindow(Control(idPanel7), width - scale_(kProcessRightStrip), top, scale_(4), height - top, TRUE);
      ::MoveWindow(Control(idProcessList), 0, top, width - scale_(kProcessRightStrip), height - top, TRUE);
      break;
    }
    case PageId::Settings: {
      const int top = scale_(kSettingsTopStrip);
      ::MoveWindow(Control(idDirectoryTree1), 0, top, width, height - top, TRUE);
      SettingsPageResize();
      break;
    }
    case PageId::Capture: {
      const int top = scale_(kCaptureTopStrip);
      ::MoveWindow(Control(idScrollBox1), 0, top, width, height - top, TRUE);
      break;
    }
    case PageId::About:
      AboutPageResize();
      break;
  }
}

// BeginPaint also validates the region; without it Windows would keep sending WM_PAINT. The logo's
// size follows the density alone, 0.8 at 96 dpi, while its corner goes through scale_ and so moves
// with growth too.
void TVireoForm1::PaintAboutPage(HWND page) {
  PAINTSTRUCT paint{};
  HDC dc = ::BeginPaint(page, &paint);
  PaintLogo(dc, scale_(kLogoLeft), scale_(kLogoTop), static_cast<double>(scale_.Dpi()) / kFormGeometry.designDpi);
  ::EndPaint(page, &paint);
}

// Keeps the label in the bottom right corner, 3 unscaled pixels from both edges. Its text is read
// from the control, so a caption set after creation is measured. In a 500 by 400 page at 96 dpi, a
// label 90 wide and 13 high lands at 407, 384.
void TVireoForm1::AboutPageResize() {
  HWND label = Control(idStaticText5);
  if (label == nullptr) return;
  const std::wstring text = WideFromUtf8(WindowTextOf(label));
  const int labelWidth = CaptionWidth(label, text) + 2;
  const int labelHeight = scale_(16);
  RECT client{};
  ::GetClientRect(pages_[static_cast<std::size_t>(PageId::About)], &client);
  ::MoveWindow(label, client.right - labelWidth - 3, client.bottom - labelHeight - 3, labelWidth, labelHeight, TRUE);
}

}  // namespace snaplark::win32
