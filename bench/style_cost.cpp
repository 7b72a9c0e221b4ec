// What each style of the stamp adds to drawing it: the milliseconds of DrawStamp on a photo's
// decoded pixels, for the automatic size of the settings, the median of 15 drawings.
// Usage: style_cost PHOTO   (the figures go to standard output, as Markdown)

#include <QElapsedTimer>
#include <QGuiApplication>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "stamping/codec/jpeg_decoder.h"
#include "stamping/drawing/draw_stamp.h"
#include "stamping/drawing/stamp_font.h"
#include "stamping/drawing/stamp_layout.h"
#include "stamping/photo_file.h"

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: style_cost PHOTO\n");
        return 2;
    }
    QGuiApplication application(argc, argv);
    using namespace stampora;
    std::vector<uint8_t> file;
    DecodedPhoto photo;
    if (!ReadWholeFile(argv[1], file) || !DecodeJpeg(file, DecodeExtent::FullImage, photo)) {
        std::fprintf(stderr, "style_cost: cannot read %s\n", argv[1]);
        return 1;
    }
    const size_t size = photo.Stride * static_cast<size_t>(photo.Height);
    const std::vector<uint8_t> original(photo.Pixels.Data(), photo.Pixels.Data() + size);
    const std::u16string text = u"27 فروردین 1387    11 : 13";
    std::printf("| style | ms a drawing |\n|---|---|\n");
    const char* names[] = {"plain", "outline", "shadow", "box", "glow"};
    for (int style = 0; style < 5; ++style) {
        StampSettings settings;
        settings.Style = static_cast<StampStyle>(style);
        const StampFont font = PrepareStampFont(settings);
        const StampPlacement placement{
            ComputeStampLayout(photo.Width, photo.Height, *ReadStampGeometry(settings)), 1,
            photo.Width, photo.Height};
        std::vector<double> times;
        for (int i = 0; i < 15; ++i) {
            std::memcpy(photo.Pixels.Data(), original.data(), size);
            QElapsedTimer clock;
            clock.start();
            DrawStamp(photo, text, placement, font);
            times.push_back(clock.nsecsElapsed() / 1e6);
        }
        std::sort(times.begin(), times.end());
        std::printf("| %s | %.2f |\n", names[style], times[times.size() / 2]);
    }
    return 0;
}
