/*
 * Builds the film look's template and writes it, with the look's fixed values, over the matching
 * settings.
 */
#include "stamping/film_look.h"

#include <string>

namespace stampora {

StampTemplate FilmLookTemplate() {
    StampTemplate stampTemplate;
    for (const StampItemKind kind : {ikFilmYear, ikMonth2, ikDay2}) {
        AppendStampItem(stampTemplate, kind);
    }
    return stampTemplate;
}

void ApplyFilmLook(StampSettings& settings) {
    settings.Template = FilmLookTemplate();
    settings.FontFamily = std::string(FilmLookFamily);
    settings.Bold = true;
    settings.Italic = false;
    settings.ColorRgb = FilmLookColor;
    settings.Style = StampStyle::Glow;
    settings.Edge = VerticalEdge::Bottom;
    settings.Align = HorizontalAlign::Right;
    // The margin fields follow the edges chosen above: with Bottom and Right set, FromTopMarg
    // holds the bottom margin and FromLeftMarg the right one.
    settings.FromTopMarg = std::string(FilmLookBottomMargin);
    settings.FromLeftMarg = std::string(FilmLookRightMargin);
    settings.PersianDigits = false;
}

}  // namespace stampora
