/*
 * Reads the untitled document's name from the string resources at each call.
 */
#include "output/zelk_doc.h"

#include "res/resource_ids.h"
#include "res/strings.h"

QString CZelkDoc::Title() const {
    return QString::fromUtf8(zelk::res::LoadResourceString(zelk::res::IDS_UNTITLED));
}
