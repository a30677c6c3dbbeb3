#include "platform/dialog_units.h"

#include <QFontMetrics>
#include <QStringList>

namespace zelk {
namespace {

// Windows' MulDiv: a × b / c, rounded half away from zero.
int MulDiv(int a, int b, int c) {
    const long long product = static_cast<long long>(a) * b;
    const long long half = c / 2;
    return static_cast<int>(product >= 0 ? (product + half) / c : (product - half) / c);
}

}  // namespace

DialogBaseUnits BaseUnitsOf(const QFont& font) {
    const QFontMetrics metrics(font);
    const int width = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    return DialogBaseUnits{(width / 26 + 1) / 2, metrics.height()};
}

QRect DialogUnitsToPixels(const DialogBaseUnits& base, int x, int y, int width, int height) {
    return QRect(MulDiv(x, base.X, 4), MulDiv(y, base.Y, 8), MulDiv(width, base.X, 4),
                 MulDiv(height, base.Y, 8));
}

QFont TemplateFont(const char* name, int pointSize) {
    QFont font(QString::fromUtf8(name), pointSize);
    font.setStyleHint(QFont::Serif);
    return font;
}

void InstallFontSubstitutions() {
    const QStringList chinese = {
        QStringLiteral("Noto Serif CJK SC"),   QStringLiteral("Noto Sans CJK SC"),
        QStringLiteral("Source Han Serif SC"), QStringLiteral("WenQuanYi Micro Hei"),
        QStringLiteral("AR PL UMing CN"),
    };
    for (const QString& family : {QStringLiteral("宋体"), QStringLiteral("SimSun"),
                                  QStringLiteral("新宋体"), QStringLiteral("NSimSun")}) {
        QFont::insertSubstitutions(family, chinese);
    }
}

}  // namespace zelk
