#pragma once

#include <QString>
#include <functional>

namespace speech {
class ReaderBridge;
}

namespace mainwindow {

// The picture buttons' tooltips, spoken as the mouse moves onto each button: every new
// tooltip but the very first (which only the pointer's arrival showed).
class SpokenTooltips {
  public:
    explicit SpokenTooltips(std::function<speech::ReaderBridge*()> reader);

    void SayImage(const QString& text);

  private:
    std::function<speech::ReaderBridge*()> reader_;
    QString LastSpokenTooltip;
};

}  // namespace mainwindow
