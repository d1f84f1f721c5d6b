#include "files/settings.h"
#include "platform/files.h"

namespace cx {

Form& dialogForm(Program& p) {
    Form& f = p.f3.form;
    if (!f.loaded()) {
        f.setLoaded(true);
        if (f.onLoad) f.onLoad();
    }
    return f;
}

namespace {
void Form3_Load(Program& p) { p.f3.form.move(p.f1.form.width() + 400, 5040); }

// The dialog keeps its size.
void Form3_Resize(Program& p) {
    Form& f = p.f3.form;
    if (f.width() != 5040 || f.height() != 4245) f.setSize(5040, 4245);
}

// The folder list's change: the file list follows it, focus to the main window.
void Dir1_Change(Program& p) {
    DialogWindow& d = p.f3;
    d.File1->setPath(d.Dir1->path());
    d.File1->setItems(listFolder(d.File1->path(), d.File1->pattern));
    p.setFocus(p.f1.form);
}
} // namespace

// Placeholder until the settings loader is built.
void TryDummy(Program& p) { (void)p; }

void wireFiles(Program& p) {
    Form& f = p.f3.form;
    f.setLoaded(false);
    f.onLoad = [&p] { Form3_Load(p); };
    f.onResize = [&p] { Form3_Resize(p); };
    p.f3.Dir1->onChange = [&p] { Dir1_Change(p); };
    p.procedures["TryDummy"] = [](Program& q, const std::vector<int>&) { TryDummy(q); };
}

} // namespace cx
