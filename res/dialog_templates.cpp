/*
 * Keeps one table of pointers to the dialog templates, used both for listing and for lookup by
 * number; a template left out of kAll is found by neither.
 */
#include "res/dialog_template.h"

namespace zelk::res {

extern const DialogTemplate kDialog102;
extern const DialogTemplate kDialog133;
extern const DialogTemplate kDialog134;
extern const DialogTemplate kDialog137;
extern const DialogTemplate kDialog138;
extern const DialogTemplate kDialog141;
extern const DialogTemplate kDialog30722;

namespace {

// Ascending by number, the order DialogTemplates promises; the lookup scans linearly and does not
// rely on it.
const DialogTemplate* const kAll[] = {
    &kDialog102, &kDialog133, &kDialog134, &kDialog137, &kDialog138, &kDialog141, &kDialog30722,
};

}  // namespace

std::span<const DialogTemplate* const> DialogTemplates() {
    return kAll;
}

const DialogTemplate* FindDialogTemplate(int id) {
    for (const DialogTemplate* t : kAll) {
        if (t->Id == id)
            return t;
    }
    return nullptr;
}

}  // namespace zelk::res
