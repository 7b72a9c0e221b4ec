"""A peer for the benchmark: Pillow, with libraqm shaping the Persian text, drawing the same line
on each photo right to left, keeping its EXIF and ICC profile, saving at quality 90.

Usage: /usr/bin/python3 pillow_stamp.py FONT OUTPUT_FOLDER PHOTO..."""

import os
import sys

from PIL import Image, ImageDraw, ImageFont

TEXT = "27 فروردین 1387    11 : 13"


def stamp(path, font_path, output_folder):
    with Image.open(path) as photo:
        exif = photo.info.get("exif")
        profile = photo.info.get("icc_profile")
        picture = photo.convert("RGB")
    width, height = picture.size
    size = round(int(width * 0.02) * 96 / 72)
    font = ImageFont.truetype(font_path, max(size, 1))
    ImageDraw.Draw(picture).text((int(width * 0.05), int(height - height * 0.15)), TEXT,
                                 font=font, fill=(255, 128, 0), direction="rtl")
    extra = {key: value for key, value in (("exif", exif), ("icc_profile", profile)) if value}
    picture.save(os.path.join(output_folder, os.path.basename(path)), "JPEG", quality=90, **extra)


def main():
    font_path, output_folder = sys.argv[1], sys.argv[2]
    for path in sys.argv[3:]:
        stamp(path, font_path, output_folder)


if __name__ == "__main__":
    main()
