#include "res/dialog_template.h"

namespace zelk::res {

extern const DialogTemplate kDialog102;

const DialogTemplate* FindDialogTemplate(int id) {
    static const DialogTemplate* const kAll[] = {&kDialog102};
    for (const DialogTemplate* t : kAll) {
        if (t->Id == id) return t;
    }
    return nullptr;
}

}  // namespace zelk::res
