/*
 * Applies the InfoTextSize setting to the listed controls and steps it by five points, saving the
 * setting before setting the controls' fonts and laying out the window again.
 */
#include "mainwindow/text_size.h"

#include <QApplication>
#include <QWidget>

#include "app/csetting.h"
#include "platform/step.h"

namespace mainwindow {

namespace {

constexpr int kFontStep = 5;
constexpr int kSmallestAfterShrink = 10;

}  // namespace

TextSize::TextSize(Deps deps) : deps_(std::move(deps)) {}

void TextSize::SetFontSizes() {
    const int size = deps_.settings.InfoTextSize();
    // A size of zero or less leaves the controls' fonts as they are.
    if (size <= 0) {
        return;
    }
    for (QWidget* control : deps_.controls) {
        platform::step([&] {
            QFont font = control->font();
            font.setPointSize(size);
            control->setFont(font);
        });
    }
}

void TextSize::CommandLarger() {
    const int size = deps_.settings.InfoTextSize() + kFontStep;
    if (size > kMaxTextSize || !deps_.roomFor(size)) {
        QApplication::beep();
        return;
    }
    deps_.settings.setInfoTextSize(size);
    SetFontSizes();
    deps_.relayout();
}

void TextSize::CommandSmaller() {
    int size = deps_.settings.InfoTextSize() - kFontStep;
    // Shrinking never goes below 10: 17 becomes 12, 12 becomes 10 (7 is raised), and 10 stays 10.
    if (size <= 9) {
        size = kSmallestAfterShrink;
    }
    deps_.settings.setInfoTextSize(size);
    SetFontSizes();
    deps_.relayout();
}

}  // namespace mainwindow
