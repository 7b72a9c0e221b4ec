"""Asks an X window to close as a window manager does: a WM_DELETE_WINDOW client message sent to
the window itself. It disconnects only once the server has answered a later request, since the
server drops the requests of a client that has hung up before it read them (on a busy machine it
often reads them late), and the message would be lost without a word.

Usage: close_window.py WINDOW_ID   (on the display named by DISPLAY)"""

import sys

from Xlib import X, display, protocol


def main():
    server = display.Display()
    window = server.create_resource_object("window", int(sys.argv[1], 0))
    close = protocol.event.ClientMessage(
        window=window, client_type=server.intern_atom("WM_PROTOCOLS"),
        data=(32, [server.intern_atom("WM_DELETE_WINDOW"), X.CurrentTime, 0, 0, 0]))
    window.send_event(close, event_mask=X.NoEventMask)
    server.sync()
    server.close()


if __name__ == "__main__":
    main()
