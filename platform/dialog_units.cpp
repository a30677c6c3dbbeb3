#include "platform/dialog_units.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QHash>
#include <QPair>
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
    // Named by the family that stands in for it (宋体 → Noto Serif CJK SC), looked up once per
    // name and size: a font named 宋体 has each later lookup (every script, the bold of a frame's
    // caption, the fallbacks) search the substitutes and fontconfig again, at each first use.
    static QHash<QPair<QString, int>, QFont> resolved;
    const QPair<QString, int> key(QString::fromUtf8(name), pointSize);
    if (const auto found = resolved.constFind(key); found != resolved.constEnd())
        return *found;
    QFont requested(key.first, pointSize);
    requested.setStyleHint(QFont::Serif);
    const QString family = QFontInfo(requested).family();
    QFont font = requested;
    // A character that font lacks comes from fontconfig's fallbacks for it, as before from those
    // for the substitutes.
    if (!family.isEmpty())
        font.setFamily(family);
    resolved.insert(key, font);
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
