/*
 * Sets one property on a widget's X window over the connection Qt already holds. The atom is
 * looked up by name, the role is turned into five words, and these replace the property's old
 * value. Without an X11 application, a connection or the atom it returns before touching the
 * window.
 */
#include "platform/window_manager_hints.h"

#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

#include <array>
#include <cstdint>
#include <cstdlib>

namespace zarvo {

namespace {

// The Motif hints: flags, functions, decorations, input mode, status.
constexpr std::uint32_t kHintFunctions = 1u << 0;
constexpr std::uint32_t kHintDecorations = 1u << 1;
constexpr std::uint32_t kFunctionMove = 1u << 2;
constexpr std::uint32_t kFunctionMinimize = 1u << 3;
constexpr std::uint32_t kDecorationBorder = 1u << 1;
constexpr std::uint32_t kDecorationTitle = 1u << 3;

xcb_atom_t internAtom(xcb_connection_t* connection, const char* name, std::uint16_t length) {
  // The 0 lets the server create a name it does not know yet. The reply is allocated by xcb and
  // has to be freed here.
  xcb_intern_atom_reply_t* reply =
      xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, length, name), nullptr);
  if (reply == nullptr) {
    return XCB_ATOM_NONE;
  }
  const xcb_atom_t atom = reply->atom;
  std::free(reply);
  return atom;
}

} // namespace

void askWindowManagerFor(QWidget& window, WindowRole role) {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  if (x11 == nullptr || x11->connection() == nullptr) {
    return;
  }
  xcb_connection_t* connection = x11->connection();
  constexpr char kName[] = "_MOTIF_WM_HINTS";
  // The length leaves out the terminating zero: 15 of the array's 16 bytes.
  const xcb_atom_t atom = internAtom(connection, kName, sizeof kName - 1);
  if (atom == XCB_ATOM_NONE) {
    return;
  }
  const bool minimisable = role == WindowRole::ProgramWindow;
  // The first word says which of the next two count. A Dialog gets functions 4, a ProgramWindow 4
  // + 8 = 12.
  const std::array<std::uint32_t, 5> hints = {
      kHintFunctions | kHintDecorations,
      kFunctionMove | (minimisable ? kFunctionMinimize : 0u),
      kDecorationBorder | kDecorationTitle,
      0u,
      0u,
  };
  const auto id = static_cast<xcb_window_t>(window.winId());
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, atom, atom, 32,
                      static_cast<std::uint32_t>(hints.size()), hints.data());
  // xcb buffers requests, so without the flush the change could wait unsent.
  xcb_flush(connection);
}

} // namespace zarvo
