"""The wizard as a screen reader meets it, through AT-SPI: every control a user acts on is there
with its caption as its name, and a whole run can be made by pressing controls found by name.

Usage: accessibility_test.py STAMPORA FOLDER OUTPUT_FOLDER (on an X display and a D-Bus session
whose accessibility bus is up)."""

import os
import subprocess
import sys
import time

import pyatspi

ACTING_ROLES = {"push button", "check box", "radio button", "link", "combo box", "text",
                "spin button", "list"}


def wait_for(condition, seconds=30):
    deadline = time.time() + seconds
    while time.time() < deadline:
        value = condition()
        if value:
            return value
        time.sleep(0.3)
    return None


def application():
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        child = desktop.getChildAtIndex(i)
        if child is not None and child.name == "stampora":
            return child
    return None


def nodes(root):
    stack = [root]
    while stack:
        node = stack.pop()
        yield node
        stack.extend(node.getChildAtIndex(i) for i in reversed(range(node.childCount)))


def find(root, role, name):
    for node in nodes(root):
        if node.getRoleName() == role and node.name == name:
            return node
    return None


def press(node):
    actions = node.queryAction()
    names = [actions.getName(i) for i in range(actions.nActions)]
    index = next(i for i, n in enumerate(names) if n in ("Press", "press", "click"))
    actions.doAction(index)


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def main():
    program, folder, output = sys.argv[1:4]
    process = subprocess.Popen([program, folder])
    try:
        app = wait_for(application) or fail("stampora is not on the accessibility bus")
        wizard = wait_for(lambda: find(app, "dialog", "Stampora")) or fail("no wizard")

        unnamed = [f"{n.getRoleName()} in {n.parent.name!r}" for n in nodes(wizard)
                   if n.getRoleName() in ACTING_ROLES and not n.name]
        unnamed = [u for u in unnamed if not u.startswith("list in")]  # a drop-down's popup
        if unnamed:
            fail("controls without a name: " + ", ".join(unnamed))
        for role, name in [("link", "تنظیم قلم ..."), ("link", "درباره..."),
                           ("check box", "اندازه خودکار با نسبت"), ("text", "نام قلم:"),
                           ("radio button", "پایین تصویر"), ("spin button", "روز:"),
                           ("push button", "افزودن پوشه"), ("link", "پاک کردن کامل لیست"),
                           ("check box", "شامل زیرپوشه‌ها"),
                           ("check box", "مهر زدن بدون افت کیفیت عکس"),
                           ("check box", "حفظ تاریخ‌های فایل اصلی"),
                           ("check box", "نمایش اعداد با ارقام فارسی"),
                           ("check box", "دقیقه و ثانیه دو رقمی"),
                           ("check box", "خواندن تاریخ از نام فایل، اگر عکس تاریخ نداشت"),
                           # A list is named by its entry, and labelled by its caption.
                           ("combo box", "به جلو"), ("spin button", "روز و"),
                           ("spin button", "ساعت تصحیح"), ("spin button", "دقیقه تصحیح")]:
            find(wizard, role, name) or fail(f"no {role} named {name!r}")

        press(find(wizard, "push button", "بعدی") or fail("no Next button"))
        press(wait_for(lambda: find(wizard, "push button", "بعدی")) or fail("Next is gone"))
        run = wait_for(lambda: find(wizard, "push button", "اجرا"))
        run or fail("on page 3 the Next button is not named اجرا")
        press(run)
        wait_for(lambda: len(os.listdir(output)) > 0 if os.path.isdir(output) else False)
        stamped = wait_for(lambda: sorted(os.listdir(os.path.join(output, os.path.basename(folder))))
                           if os.path.isdir(os.path.join(output, os.path.basename(folder))) else None)
        stamped or fail("pressing اجرا stamped nothing")

        # The progress window, as the run left it: its captions and its cancel button.
        progress = wait_for(lambda: next((n for n in nodes(app) if n.name == "در حال پردازش"), None))
        progress or fail("the progress window is not on the accessibility bus")
        find(progress, "push button", "انصراف") or fail("no cancel button named انصراف")
        for caption in ("تعداد پردازش شده:", "تعداد کل:", "تعداد ناموفق:", "با هشدار:"):
            find(progress, "label", caption) or fail(f"no label {caption!r} in the progress window")
        print("ok: controls named by their captions; a run made by pressing them stamped",
              len(stamped), "photos")
    finally:
        process.terminate()
        process.wait(timeout=30)


if __name__ == "__main__":
    main()
