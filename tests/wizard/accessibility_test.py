"""The wizard as a screen reader meets it, through AT-SPI: every control a user acts on is there
with its caption as its name, the preview window is opened, stepped and follows a setting, its
picture on the screen the one stampora-cli --preview draws, and a whole run can be made by pressing
controls found by name.

Usage: accessibility_test.py STAMPORA STAMPORA_CLI FOLDER OUTPUT_FOLDER (on an X display and a
D-Bus session whose accessibility bus is up; FOLDER holds a.jpg and b.jpg)."""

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
    index = next(i for i, n in enumerate(names) if n in ("Press", "press", "click", "Toggle", "toggle"))
    actions.doAction(index)


def screen_pixels(x, y, width, height):
    """The screen's pixels in the rectangle, as RGB bytes."""
    ppm = subprocess.run(["import", "-window", "root", "-crop", f"{width}x{height}+{x}+{y}",
                          "-depth", "8", "ppm:-"], check=True, capture_output=True).stdout
    return ppm_pixels(ppm)


def ppm_pixels(ppm):
    """The pixels of a binary PPM: after P6, the width, the height, the largest value, and one
    white-space byte."""
    fields, at = [], 0
    while len(fields) < 4:
        while ppm[at:at + 1].isspace():
            at += 1
        end = at
        while not ppm[end:end + 1].isspace():
            end += 1
        fields.append(ppm[at:end])
        at = end
    return ppm[at + 1:at + 1 + int(fields[1]) * int(fields[2]) * 3]


def png_pixels(png, width, height):
    ppm = subprocess.run(["convert", png, "-resize", f"{width}x{height}!", "-depth", "8", "ppm:-"],
                         check=True, capture_output=True).stdout
    return ppm_pixels(ppm)


def png_size(png):
    out = subprocess.run(["identify", "-format", "%w %h", png], check=True,
                         capture_output=True, text=True).stdout.split()
    return int(out[0]), int(out[1])


def far_pixels(a, b):
    """How many pixels differ clearly in a channel."""
    len(a) == len(b) or fail(f"pictures of {len(a)} and {len(b)} bytes")
    return sum(1 for i in range(0, len(a), 3)
               if max(abs(a[i] - b[i]), abs(a[i + 1] - b[i + 1]), abs(a[i + 2] - b[i + 2])) > 64)


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def check_preview(app, wizard, cli, folder):
    """Opens the preview from a link, steps to the list's second photo, turns the stamp right
    aligned in the wizard, and finds on the screen the picture that stampora-cli --preview draws
    with that setting, not the one without it."""
    links = [n for n in nodes(wizard) if n.getRoleName() == "link" and n.name == "پیش‌نمایش روی عکس..."]
    len(links) == 2 or fail("the text and files pages do not each have a preview link")
    press(links[0])
    preview = wait_for(lambda: next((n for n in nodes(app) if n.name == "پیش‌نمایش مهر"), None))
    preview or fail("no preview window named پیش‌نمایش مهر")
    for name in ("عکس قبلی", "عکس بعدی", "انتخاب عکس...", "بستن"):
        find(preview, "push button", name) or fail(f"no button {name!r} in the preview")
    unnamed = [n.getRoleName() for n in nodes(preview) if n.getRoleName() in ACTING_ROLES and not n.name]
    unnamed and fail("preview controls without a name: " + ", ".join(unnamed))
    # The name stands in a left-to-right isolate, as the label shows it.
    wait_for(lambda: find(preview, "label", "عکس: \u2066a.jpg\u2069")) or fail("the preview does not name a.jpg")
    press(find(preview, "push button", "عکس بعدی"))
    wait_for(lambda: find(preview, "label", "عکس: \u2066b.jpg\u2069")) or fail("next did not step to b.jpg")
    press(find(wizard, "radio button", "راست‌چین") or fail("no right alignment"))

    pictures = {}
    for align in ("right", "left"):
        png = os.path.join(os.path.dirname(folder), f"{align}.png")
        subprocess.run([cli, "--align", align, "--preview", png, os.path.join(folder, "b.jpg")],
                       check=True, capture_output=True)
        pictures[align] = png
    image = next((n for n in nodes(preview) if n.name == "تصویر پیش‌نمایش"), None)
    image or fail("no preview picture named تصویر پیش‌نمایش")
    box = image.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    width, height = png_size(pictures["right"])
    scale = min(box.width / width, box.height / height)
    shown_width, shown_height = round(width * scale), round(height * scale)
    left = box.x + (box.width - shown_width) // 2
    top = box.y + (box.height - shown_height) // 2
    expected = {a: png_pixels(p, shown_width, shown_height) for a, p in pictures.items()}

    def matches():
        screen = screen_pixels(left, top, shown_width, shown_height)
        near, other = far_pixels(screen, expected["right"]), far_pixels(screen, expected["left"])
        matches.last = (near, other)
        return near * 4 < other and near < shown_width * shown_height // 200
    wait_for(matches, 15) or fail("the preview on the screen is not stampora-cli --preview's "
                                  f"picture (pixels far from it, and from the left-aligned one: {matches.last})")
    press(find(preview, "push button", "بستن"))
    press(find(wizard, "radio button", "چپ‌چین"))
    return matches.last


def checked(node):
    return node.getState().contains(pyatspi.STATE_CHECKED)


def remembered_and_reset(program, folder):
    """A choice kept from an earlier start shows; with --reset the start values do."""
    for arguments, expected in (([], True), (["--reset"], False)):
        process = subprocess.Popen([program, *arguments, folder])
        try:
            app = wait_for(application) or fail("stampora is not on the accessibility bus")
            wizard = wait_for(lambda: find(app, "dialog", "Stampora")) or fail("no wizard")
            box = find(wizard, "check box", "نمایش اعداد با ارقام فارسی")
            box or fail("no Persian digits box")
            checked(box) == expected or fail(
                f"with {arguments or 'no options'} the kept choice is {'not ' if expected else ''}shown")
        finally:
            process.terminate()
            process.wait(timeout=30)
        wait_for(lambda: application() is None, 10)


def main():
    program, cli, folder, output = sys.argv[1:5]
    config = os.path.join(os.environ["HOME"], ".config", "Stampora")
    os.makedirs(config, exist_ok=True)
    with open(os.path.join(config, "Stampora.conf"), "w") as kept:
        kept.write("[choices]\npersianDigits=true\n")
    remembered_and_reset(program, folder)
    process = subprocess.Popen([program, "--reset", folder])
    try:
        app = wait_for(application) or fail("stampora is not on the accessibility bus")
        wizard = wait_for(lambda: find(app, "dialog", "Stampora")) or fail("no wizard")

        focusable = [f"{n.getRoleName()} {n.name!r}" for n in nodes(wizard)
                     if n.getState().contains(pyatspi.STATE_FOCUSABLE)
                     and n.getRoleName() in ACTING_ROLES]
        print(f"{len(focusable)} controls take the focus: " + ", ".join(focusable))
        for panel in ("push button 'بعدی'", "push button 'قبلی'"):
            panel in focusable or fail(f"the {panel} takes no focus")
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
                           ("spin button", "ساعت تصحیح"), ("spin button", "دقیقه تصحیح"),
                           ("combo box", "ساده"), ("check box", "بر پایه ضلع بلندتر"),
                           ("radio button", "چپ‌چین"), ("radio button", "راست‌چین"),
                           ("radio button", "وسط‌چین"),
                           # The output folder's field, named by the link beside it.
                           ("text", "انتخاب مسیر خروجی"),
                           ("combo box", "ایران"),
                           ("check box", "ظاهر دوربین فیلمی"),
                           ("list", "تنظیمات ذخیره‌شده"),
                           ("push button", "ذخیره تنظیمات..."), ("push button", "اعمال"),
                           ("push button", "تغییر نام..."), ("push button", "حذف")]:
            find(wizard, role, name) or fail(f"no {role} named {name!r}")
        months = find(wizard, "combo box", "ایران")
        labels = [relation.getTarget(i).name for relation in months.getRelationSet()
                  if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY
                  for i in range(relation.getNTargets())]
        "نام ماه‌ها:" in labels or fail(f"the month names' list is labelled {labels!r}")

        on_screen = check_preview(app, wizard, cli, folder)

        press(find(wizard, "push button", "بعدی") or fail("no Next button"))
        press(wait_for(lambda: find(wizard, "push button", "بعدی")) or fail("Next is gone"))
        run = wait_for(lambda: find(wizard, "push button", "اجرا"))
        run or fail("on page 3 the Next button is not named اجرا")
        press(run)
        wait_for(lambda: len(os.listdir(output)) > 0 if os.path.isdir(output) else False)
        stamped = wait_for(lambda: sorted(os.listdir(os.path.join(output, os.path.basename(folder))))
                           if os.path.isdir(os.path.join(output, os.path.basename(folder))) else None)
        stamped or fail("pressing اجرا stamped nothing")
        # The wizard comes back with a word about the run over its empty list.
        said = wait_for(lambda: next((n for n in nodes(wizard) if n.getRoleName() == "label"
                                      and "عکس مهر خورد" in n.name), None))
        said or fail("page 3 says nothing about the run")

        # The progress window, as the run left it: its captions and its cancel button.
        progress = wait_for(lambda: next((n for n in nodes(app) if n.name == "در حال پردازش"), None))
        progress or fail("the progress window is not on the accessibility bus")
        find(progress, "push button", "انصراف") or fail("no cancel button named انصراف")
        for caption in ("تعداد پردازش شده:", "تعداد کل:", "تعداد ناموفق:", "با هشدار:"):
            find(progress, "label", caption) or fail(f"no label {caption!r} in the progress window")
        print(f"ok: the last run: {said.name!r}; a kept choice shown, and not with --reset;")
        print("ok: controls named by their captions; the preview on the screen as --preview draws it",
              f"(pixels far from it, and from the other alignment: {on_screen});",
              "a run made by pressing them stamped", len(stamped), "photos")
    finally:
        process.terminate()
        process.wait(timeout=30)


if __name__ == "__main__":
    main()
