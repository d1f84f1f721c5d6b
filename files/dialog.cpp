// The Save/Open dialog Form3: its drive, folder and file lists, the name box
// and the five buttons that save, open, delete and export.
#include <algorithm>
#include <exception>
#include <sstream>

#include "app/app.h"
#include "canvas/canvas.h"
#include "files/io.h"
#include "files/settings.h"
#include "platform/arith.h"
#include "platform/bmp.h"

namespace cx {

namespace {

constexpr const char* FilePattern = "*.ilf;*.bmp";

CommandButton& button(Program& p, const char* name) {
    Control* c = p.f3.form.find(name);
    if (!c || c->kind() != Kind::CommandButton) raise(ErrNoControlElement);
    return static_cast<CommandButton&>(*c);
}

void focusBack(Program& p) { p.setFocus(p.f1.form); }

// The gate of the dialog's commands: during a run a command only stops it.
bool stoppedRun(Program& p) {
    if (p.Idle) return false;
    p.Idle = true;
    return true;
}

std::string myFilesFolder(const Program& p) { return joinPath(p.programFolder, "MyFiles"); }

// The names of a folder's files that match any of the patterns of a list
// such as "*.ilf;*.bmp", sorted.
std::vector<std::string> listFiles(const std::string& folder, const std::string& patterns) {
    std::vector<std::string> out;
    std::istringstream is(patterns);
    std::string pattern;
    while (std::getline(is, pattern, ';'))
        for (std::string& n : listFolder(folder, pattern)) out.push_back(std::move(n));
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

void refreshFileList(Program& p) {
    ListBox& f = *p.f3.File1;
    f.setItems(listFiles(f.path(), f.pattern));
}

// A folder path without its trailing separator (the root stays "/").
std::string trimFolder(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// The folder list shows its folder's path from the root down, the folder
// itself selected, and then its sub-folders.
void refreshFolderList(Program& p) {
    ListBox& d = *p.f3.Dir1;
    const std::string folder = trimFolder(d.path());
    std::vector<std::string> items = pathEntries(folder);
    const int current = static_cast<int>(items.size()) - 1;
    for (std::string& n : listSubfolders(folder)) items.push_back(std::move(n));
    d.setItems(std::move(items));
    d.setListIndex(current);
}

// A double click in the folder list opens the chosen folder: one on the
// path above, or a sub-folder.
void Dir1_DblClick(Program& p) {
    ListBox& d = *p.f3.Dir1;
    const int chosen = d.listIndex();
    if (chosen < 0) return;
    const std::string folder = trimFolder(d.path());
    const std::vector<std::string> path = pathEntries(folder);
    std::string next;
    if (chosen < static_cast<int>(path.size())) {
        for (int i = 1; i <= chosen; ++i) next += "/" + path[i];
        if (next.empty()) next = "/";
    } else {
        next = joinPath(folder, d.selected());
    }
    d.setPath(next);
}

// Shows why a typed name cannot be written; true when it was refused.
bool refusedName(Program& p, const std::string& name, const std::string& ext) {
    const std::string why = typedNameRefusal(name, ext);
    if (why.empty()) return false;
    p.msgBox(why, MbOkOnly, "");
    return true;
}

void Drive1_Click(Program& p) {
    if (!p.f3.Drive1->selected().empty()) Drive1_Change(p);
}

} // namespace

bool isBareName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    return name.find_first_of(std::string("/\0", 2)) == std::string::npos;
}

namespace {

bool isUtf8(const std::string& text) {
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        // the bytes that follow the lead byte, and the bits it carries
        size_t more;
        uint32_t code;
        if (lead >= 0xC2 && lead <= 0xDF) {
            more = 1;
            code = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            more = 2;
            code = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            more = 3;
            code = lead & 0x07;
        } else {
            return false; // a continuation byte, or the lead of an overlong or too large form
        }
        if (text.size() - i <= more) return false;
        for (size_t k = 1; k <= more; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            code = code << 6 | (next & 0x3F);
        }
        // overlong three- and four-byte forms, surrogates, beyond U+10FFFF
        if ((more == 2 && code < 0x800) || (more == 3 && code < 0x10000) || (code >= 0xD800 && code <= 0xDFFF) ||
            code > 0x10FFFF)
            return false;
        i += more + 1;
    }
    return true;
}

} // namespace

std::string typedNameRefusal(const std::string& name, const std::string& ext) {
    if (name.find('/') != std::string::npos || name == "." || name == "..")
        return "File names may not contain folders (\"/\", \".\" or \"..\").";
    for (char ch : name) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 32 || c == 127) return "File names may not contain control characters.";
    }
    if (!isUtf8(name)) return "File names must be UTF-8 text.";
    if (name == ext) return "Type a name before \"" + ext + "\".";
    return {};
}

std::string inFolder(const std::string& folder, const std::string& name) {
    return joinPath(folder, isBareName(name) ? name : std::string());
}

std::string programPath(const Program& p, const std::string& path) {
    if (path.empty() || path[0] == '/') return path;
    return joinPath(myFilesFolder(p), path);
}

Form& dialogForm(Program& p) {
    Form& f = p.f3.form;
    if (!f.loaded()) {
        f.setLoaded(true);
        // a new dialog: first captions, the bare extension in the name box,
        // and its lists in "MyFiles"
        DialogWindow& d = p.f3;
        d.Command1->setCaption("Save As");
        button(p, "Command2").setCaption("Open");
        d.Command3->setCaption("Save");
        d.Command4->setCaption("Save Pict");
        button(p, "Command5").setCaption("Delete");
        d.Text1->setText(".ilf");
        d.Drive1->setItems({"/"});
        d.Drive1->setListIndex(0);
        const std::string folder = myFilesFolder(p) + "/";
        if (d.Dir1->path() != folder) {
            d.Dir1->setPath(folder);
        } else {
            refreshFolderList(p);
            Dir1_Change(p);
        }
        if (f.onLoad) f.onLoad();
    }
    return f;
}

void Form3_Load(Program& p) { p.f3.form.move(p.f1.form.width() + 400, 5040); }

// The dialog keeps its size.
void Form3_Resize(Program& p) {
    Form& f = p.f3.form;
    if (f.width() != 5040 || f.height() != 4245) f.setSize(5040, 4245);
}

// The close box releases the dialog; its next use creates a new one.
void Form3_Unload(Program& p) {
    Form& f = p.f3.form;
    f.hide();
    f.setLoaded(false);
}

void Drive1_Change(Program& p) {
    p.f3.Dir1->setPath(p.f3.Drive1->selected());
    focusBack(p);
}

// The folder list's change: the file list follows it.
void Dir1_Change(Program& p) {
    DialogWindow& d = p.f3;
    d.File1->setPath(d.Dir1->path());
    refreshFileList(p);
    focusBack(p);
}

void Dir1_Click(Program& p) { focusBack(p); }

// "Save As": the typed name in the file list's folder.
void Command1_Click(Program& p) {
    DialogWindow& d = p.f3;
    focusBack(p);
    const std::string name = d.Text1->text();
    // a name that cannot be a settings file of this folder: the message says
    // why, and the name stays for the user to mend
    if (refusedName(p, name, ".ilf")) return;
    // a name with another extension is replaced
    if (!endsWithExt(name, ".ilf")) {
        d.Text1->setText(".ilf");
        return;
    }
    if (stoppedRun(p)) return;
    p.CurrentFile = inFolder(d.File1->path(), name);
    canvasForm(p).setCaption(name);
    focusBack(p);
    p.SaveMode = 1;
    SaveDummy(p);
    refreshFileList(p);
}

// "Open": loads the current file, which a click in the file list chose.
void Command2_Click(Program& p) {
    DialogWindow& d = p.f3;
    if (stoppedRun(p)) {
        focusBack(p);
        return;
    }
    focusBack(p);
    const std::string name = d.File1->selected();
    canvasForm(p).setCaption(name);
    d.Text1->setText(name);
    TryDummy(p);
}

// "Save": the selected file, or the current file's name, in the list's folder.
void Command3_Click(Program& p) {
    DialogWindow& d = p.f3;
    if (stoppedRun(p)) return;
    focusBack(p);
    const std::string selected = d.File1->selected();
    if (selected.empty()) {
        const std::string name = canvasForm(p).caption();
        p.CurrentFile = inFolder(d.File1->path(), name);
        d.Text1->setText(name);
    } else {
        p.CurrentFile = inFolder(d.File1->path(), selected);
        canvasForm(p).setCaption(selected);
        d.Text1->setText(selected);
    }
    p.SaveMode = 3;
    SaveDummy(p);
    refreshFileList(p);
}

// "Save Pict": the canvas as a bitmap under the typed name; the current
// settings file stays what it was.
void Command4_Click(Program& p) {
    DialogWindow& d = p.f3;
    if (stoppedRun(p)) {
        focusBack(p);
        return;
    }
    focusBack(p);
    const std::string settingsFile = p.CurrentFile;
    const std::string name = d.Text1->text();
    if (name.empty()) {
        d.Text1->setText(".bmp");
        return;
    }
    if (refusedName(p, name, ".bmp")) return;
    if (!endsWithExt(name, ".bmp")) {
        d.Text1->setText(".bmp");
        return;
    }
    p.CurrentFile = inFolder(d.Dir1->path(), name);
    focusBack(p);
    p.SaveMode = 4;
    SavePictDummy(p);
    p.CurrentFile = settingsFile;
    d.Text1->setText(".ilf");
    refreshFileList(p);
}

// "Delete": the current file, after the user confirmed it; then the current
// file becomes the canvas caption's name in the list's folder.
void Command5_Click(Program& p) {
    DialogWindow& d = p.f3;
    if (stoppedRun(p)) return;
    focusBack(p);
    std::exception_ptr failure;
    p.CurrentFile = programPath(p, p.CurrentFile);
    if (endsWithExt(p.CurrentFile, ".ilf") || endsWithExt(p.CurrentFile, ".bmp")) {
        const int answer = p.msgBox("Delete \"" + p.CurrentFile + "\"?", MbYesNo | MbDefaultButton2, "");
        if (answer != AnsYes) return;
        try {
            deleteFile(p.CurrentFile);
        } catch (const RunError&) {
            // a file that is gone already: reported once the dialog is in order
            failure = std::current_exception();
        }
        refreshFileList(p);
    }
    const std::string name = canvasForm(p).caption();
    p.CurrentFile = inFolder(d.File1->path(), name);
    d.Text1->setText(name);
    if (failure) std::rethrow_exception(failure);
}

namespace {

// A click on a name of the file list (of its folder): it becomes the
// current file (also during a run, which the click then stops) and goes into
// the name box.
void clickOn(Program& p, const std::string& folder, const std::string& name) {
    DialogWindow& d = p.f3;
    p.CurrentFile = inFolder(folder, name);
    if (stoppedRun(p)) {
        focusBack(p);
        return;
    }
    d.Text1->setText(name);
    focusBack(p);
}

// A double click on a name: it becomes the current file and the canvas
// caption (also during a run, which it then stops), and when no run is
// going it is loaded, which starts a run.
void doubleClickOn(Program& p, const std::string& folder, const std::string& name) {
    DialogWindow& d = p.f3;
    p.CurrentFile = inFolder(folder, name);
    canvasForm(p).setCaption(name);
    if (stoppedRun(p)) {
        focusBack(p);
        return;
    }
    d.Text1->setText(name);
    TryDummy(p);
    focusBack(p);
}

} // namespace

void File1_Click(Program& p) { clickOn(p, p.f3.File1->path(), p.f3.File1->selected()); }

void File1_DblClick(Program& p) { doubleClickOn(p, p.f3.File1->path(), p.f3.File1->selected()); }

void openFile(Program& p, const std::string& path) {
    dialogForm(p);
    DialogWindow& d = p.f3;
    const std::string folder = dirName(path), name = baseName(path);
    // the dialog goes to the file's folder, as the folder list would take it
    // there; a folder that is not there leaves the dialog where it is, and
    // the loader says what is missing
    if (folderExists(folder)) {
        if (d.Dir1->path() == folder) refreshFileList(p);
        else d.Dir1->setPath(folder);
    }
    // a name of the list is chosen there; one the list does not show (no such
    // file, or one of another kind) gets the same two clicks by its name
    const std::vector<std::string>& names = d.File1->items();
    const auto listed = std::find(names.begin(), names.end(), name);
    if (d.File1->path() == folder && listed != names.end()) {
        d.File1->setListIndex(static_cast<int>(listed - names.begin()));
        File1_Click(p);
        File1_DblClick(p);
        return;
    }
    d.File1->setListIndex(-1);
    clickOn(p, folder, name);
    doubleClickOn(p, folder, name);
}

void SavePictDummy(Program& p) {
    if (stoppedRun(p)) return;
    p.CurrentFile = programPath(p, p.CurrentFile);
    p.files.closeAll();
    try {
        const Surface& image = *canvasForm(p).surface();
        io::replaceFile(p.CurrentFile, [&](const std::string& temp) { writeBmp(temp, image); });
    } catch (const RunError& e) {
        p.msgBox(e.what(), MbOkOnly, "");
        return;
    }
    if (p.SaveMode == 4) {
        dialogForm(p);
        p.f3.Command4->setCaption("Saved");
    }
}

// "Rnd-FI&LE": a settings file of "MyFiles" picked at random, loaded.
void mnuRndOpen_Click(Program& p) {
    if (stoppedRun(p)) return;
    const std::string folder = myFilesFolder(p);
    std::vector<std::string> names;
    // only names that the loader takes: the extension exactly ".ilf"
    for (std::string& n : listFolder(folder, "*.ilf"))
        if (endsWithExt(n, ".ilf")) names.push_back(std::move(n));
    // an empty folder offers the start-up file
    if (names.empty()) names.push_back("StartUp.ilf");
    const int32_t k = drawInt(p, static_cast<int32_t>(names.size()), 1);
    const std::string& entry = names.at(static_cast<size_t>(std::clamp<int32_t>(k, 1, static_cast<int32_t>(names.size())) - 1));
    p.CurrentFile = joinPath(folder, entry);
    if (!endsWithExt(p.CurrentFile, ".ilf")) return;
    canvasForm(p).setCaption(entry);
    TryDummy(p);
}

void wireFiles(Program& p) {
    DialogWindow& d = p.f3;
    Form& f = d.form;
    f.setLoaded(false);
    d.File1->pattern = FilePattern;
    d.Text1->setText(".ilf");

    f.onLoad = [&p] { Form3_Load(p); };
    f.onResize = [&p] { Form3_Resize(p); };
    f.onUnload = [&p] { Form3_Unload(p); };
    d.Drive1->onClick = [&p] { Drive1_Click(p); };
    d.Dir1->onChange = [&p] {
        refreshFolderList(p);
        Dir1_Change(p);
    };
    d.Dir1->onClick = [&p] { Dir1_Click(p); };
    d.Dir1->onDblClick = [&p] { Dir1_DblClick(p); };
    d.File1->onClick = [&p] { File1_Click(p); };
    d.File1->onDblClick = [&p] { File1_DblClick(p); };
    d.Command1->onClick = [&p] { Command1_Click(p); };
    button(p, "Command2").onClick = [&p] { Command2_Click(p); };
    d.Command3->onClick = [&p] { Command3_Click(p); };
    d.Command4->onClick = [&p] { Command4_Click(p); };
    button(p, "Command5").onClick = [&p] { Command5_Click(p); };
    p.f1.mnuRndOpen->onClick = [&p] { mnuRndOpen_Click(p); };

    auto proc = [&p](const char* name, void (*fn)(Program&)) {
        p.procedures[name] = [fn](Program& q, const std::vector<int>&) { fn(q); };
    };
    proc("TryDummy", TryDummy);
    proc("SaveDummy", SaveDummy);
    proc("SavePictDummy", SavePictDummy);
    proc("mnuRndOpen_Click", mnuRndOpen_Click);
    proc("PictureToGrid", PictureToGrid);
    p.procedures["DrawShape"] = [](Program& q, const std::vector<int>& a) {
        if (a.size() != 8) raise(ErrInvalidCall);
        ShapeRecord r;
        for (size_t i = 0; i < 8; ++i) r[i] = numText(static_cast<int32_t>(a[i]));
        DrawShape(q, r);
    };
    p.variables["SaveMode"] = [](Program& q) { return numText(q.SaveMode); };
    p.tables["SpareTab"] = [](Program& q) {
        std::string s;
        for (int i = 0; i <= 9; ++i) s += (i ? " " : "") + numText(q.SpareTab[i]);
        return s;
    };
}

} // namespace cx
