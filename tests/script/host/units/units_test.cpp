/*
 * Tests of the std, classes and dateutils units as scripts use them. RunScriptText compiles and
 * runs each script with Print output going to a stream. Some cases register extra native routines
 * and their declarations. The output and the first error are compared with expected text. Further
 * tests check two things. Registering the units again, on the compile side or the run side, adds
 * only what was left out the first time. A TStringList writes and reads files by the encoding
 * rules its test describes.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "platform/rtl/component.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/string_list.h"
#include "script/common/inspect/container_reader.h"
#include "script/compiler/pascal_compiler.h"
#include "script/compiler/upper_name.h"
#include "script/host/units/import_units.h"
#include "script/runtime/binding.h"
#include "script/runtime/exec.h"
#include "script/runtime/runtime_class_importer.h"
#include "tools/psrun/runner/script_runner.h"

namespace tv::script {
namespace {

// A stream that reports a position of 2^31 and records the positions it is asked for.
class TFarStream : public TStream {
public:
    // A seek of 0 from the current position is a position query: it returns the stored position
    // and is not recorded. Any other seek records its offset and moves the position there,
    // whatever the origin.
    int64_t Seek(int64_t offset, TSeekOrigin origin) override {
        if (origin == soCurrent && offset == 0) return fPosition;
        asked.push_back(offset);
        fPosition = offset;
        return fPosition;
    }
    // Offsets of every non-query seek, in call order. It is checked once after all cases have run.
    std::vector<int64_t> asked;

protected:
    // The reported size, 2^32, is also beyond the 32-bit signed range.
    int64_t GetSize() override { return int64_t{1} << 32; }

private:
    // Starts at 2^31 = 2147483648, which read as a 32-bit signed value is -2147483648, the value
    // the far-stream case prints.
    int64_t fPosition = int64_t{1} << 31;
};

// One script with its expected printed output and expected error text.
struct UnitCase {
    const char* name;
    const char* script;
    const char* out;
    const char* error;  // the compile message, the load error or the run error; "" for none
};

// The std, classes and dateutils units, registered twice as the script host does.
const UnitCase kCases[] = {
    {"a list, a component and a date, as with one registration",
     "var L: TStringList; C: TComponent; begin L := TStringList.Create; L.Add('b'); L.Add('a'); L.Sort;\n"
     "C := TComponent.Create(nil); C.Name := 'Box'; Print(L.CommaText + ' ' + C.Name + ' ' +\n"
     "FormatDateTime('yyyy-mm-dd', EncodeDate(2024, 2, 29))); C.Free; L.Free; end.",
     "a,b Box 2024-02-29\n", ""},
    {"TStrings members run the list's own implementation",
     "var S: TStrings; begin S := TStringList.Create; S.Add('x'); S.Add('y'); S.Insert(1, 'm');\n"
     "S.Delete(0); Print(S.Text); TStringList(S).Sorted := True;\n"
     "try S.Insert(0, 'z'); except Print('sorted list refuses Insert'); end; S.Clear;\n"
     "Print(IntToStr(S.Count)); S.Free; end.",
     "m\r\ny\r\n\nsorted list refuses Insert\n0\n", ""},
    {"a plain TStrings leaves its abstract members to descendants",
     "var S: TStrings; begin S := TStrings.Create; try S.Clear; except Print(ExceptionParam); end; S.Free; "
     "end.",
     "Abstract Error\n", ""},
    {"the default property indexes the strings",
     "var L: TStringList; begin L := TStringList.Create; L.Add('a'); L[0] := L[0] + 'b'; "
     "Print(L.Strings[0]);\n"
     "L.Values['k'] := 'v'; Print(L.Names[1] + '=' + L.Values['k']); L.Free; end.",
     "ab\nk=v\n", ""},
    {"bits",
     "var B: TBits; begin B := TBits.Create; B.Size := 10; B.Bits[3] := True;\n"
     "Print(IntToStr(B.Size) + ' ' + IntToStr(Ord(B.Bits[3])) + ' ' + IntToStr(B.OpenBit)); B.Free; end.",
     "10 1 0\n", ""},
    {"a wide delimiter is seen as its low byte",
     "var L: TStringList; begin L := TStringList.Create; WideDelimiter(L); "
     "Print(IntToStr(Ord(L.Delimiter)));\n"
     "L.Delimiter := #59; L.DelimitedText := 'a;b'; Print(IntToStr(L.Count)); L.Free; end.",
     "19\n2\n", ""},
    {"the component state shows its low eight flags",
     "var A, B: TComponent; begin A := TComponent.Create(nil); B := TComponent.Create(nil); Notify(A, B);\n"
     "Print(IntToStr(A.ComponentState)); B.Free; A.Free; end.",
     "0\n", ""},
    {"a stream position past 2^31 and a negative one written",
     "var S: TStream; begin S := FarStream; Print(IntToStr(S.Position)); S.Position := -1; end.",
     "-2147483648\n", ""},
    {"the date formulas",
     "begin Print(IntToStr(DateTimeToUnix(25569.0)) + ' ' + IntToStr(DateTimeToUnix(25569.5)) + ' ' +\n"
     "FloatToStr(UnixToDateTime(86400)) + ' ' + FloatToStr(UnixToDateTime(-86400))); end.",
     "0 43200 25570.000000000000 25568.000000000000\n", ""},
    {"TryEncodeDate leaves its variable on a day that does not exist",
     "var D: TDateTime; begin D := 1.5; Print(IntToStr(Ord(TryEncodeDate(2023, 2, 29, D))) + ' ' +\n"
     "FloatToStr(D)); try D := EncodeDate(2023, 2, 29); except Print('raised'); end; end.",
     "0 1.500000000000\nraised\n", ""},
    {"a decoded date",
     "var Y, M, D: Word; begin DecodeDate(EncodeDate(2020, 12, 31), Y, M, D);\n"
     "Print(IntToStr(Y) + '-' + IntToStr(M) + '-' + IntToStr(D) + ' ' +\n"
     "IntToStr(DayOfWeek(EncodeDate(2024, 6, 2)))); end.",
     "2020-12-31 1\n", ""},
    {"ItemClass does not exist for scripts",
     "var C: TCollection; begin C := nil; if C.ItemClass = nil then ; end.", "",
     "[Error] (1:42): Unknown identifier 'ItemClass'"},
    {"a member bound to nothing refuses the load",
     "var C: TComponent; begin C := nil; C.FreeNotification(nil); end.", "",
     "Cannot Import class:TCOMPONENT|FREENOTIFICATION|"},
    {"Owner cannot be written", "var C: TComponent; begin C := nil; C.Owner := nil; end.", "",
     "Cannot Import class:TCOMPONENT|OWNER@|"},
    {"the list's events carry script handlers both ways",
     "var L: TStringList; P: TNotifyEvent;\n"
     "procedure Changed(Sender: TObject); begin Print('changed ' + IntToStr(TStringList(Sender).Count)); "
     "end;\n"
     "begin L := TStringList.Create; L.OnChange := @Changed; L.Add('x'); P := L.OnChange; P(L);\n"
     "L.OnChange := nil; L.Add('y'); L.Free; end.",
     "changed 1\nchanged 1\n", ""},
    {"stream buffers are the string's own storage",
     "var M: TMemoryStream; B: string; begin M := TMemoryStream.Create; M.WriteBuffer('AB', 4);\n"
     "M.Position := 0; B := '..'; M.ReadBuffer(B, 4); Print(B + ' ' + IntToStr(M.Size));\n"
     "M.Position := 0; Print(IntToStr(M.Read(B, 100))); M.Position := 0;\n"
     "try M.ReadBuffer(B, 6); except Print(ExceptionParam); end; M.Free; end.",
     "AB 4\n4\nStream read error\n", ""},
    {"a handler frees the list whose change runs it",
     "var L: TStringList; procedure Changing(Sender: TObject);\n"
     "begin Print('changing ' + IntToStr(TStringList(Sender).Count)); Sender.Free; end;\n"
     "begin L := TStringList.Create; L.OnChanging := @Changing; L.Add('x');\n"
     "try L.Add('y'); except Print(ExceptionParam); end;\n"
     "L := TStringList.Create; L.Add('b'); L.Add('a'); L.OnChanging := @Changing; L.Sorted := True; end.",
     "changing 0\nObject reference to no live object\nchanging 2\n", ""},
    {"a buffer filled from a literal leaves the literal as the code has it",
     "var M: TStringStream; B: string; i: Integer; begin M := TStringStream.Create('ABCD');\n"
     "for i := 1 to 2 do begin B := #$0410#$0410; Print(IntToStr(Ord(B[1]))); M.Position := 0;\n"
     "M.Read(B, 4); Print(IntToStr(Ord(B[1]))); end; M.Free; end.",
     "1040\n16961\n1040\n16961\n", ""},
    {"a string stream holds the text's 8-bit bytes",
     "var S: TStringStream; begin S := TStringStream.Create('\xc3\xa5\xc3\xa4'); Print(IntToStr(S.Size)); "
     "S.Free; end.",
     "2\n", ""},
    {"resources cannot be loaded",
     "var R: TResourceStream; begin R := TResourceStream.Create(0, 'X', 'RCDATA'); end.", "",
     "Exception: Resource X not found"},
    {"the parser reads tokens from a stream",
     "var S: TStringStream; P: TParser; begin S := TStringStream.Create('Form1 = 12'); P := "
     "TParser.Create(S);\n"
     "Print(P.TokenString); P.NextToken; P.NextToken; Print(IntToStr(P.TokenInt) + ' ' +\n"
     "IntToStr(Ord(P.Token = ToInteger))); P.Free; S.Free; end.",
     "Form1\n12 1\n", ""},
    {"a collection of items",
     "var C: TCollection; I: TCollectionItem; begin C := TCollection.Create; I := C.Add;\n"
     "I := TCollectionItem.Create(C); Print(IntToStr(C.Count) + ' ' + IntToStr(I.ID) + ' ' +\n"
     "IntToStr(C.Items[1].Index)); C.Free; end.",
     "2 1 1\n", ""},
};

// One TFarStream serves every case. The final check therefore sees the seeks of all runs, and only
// the far-stream case writes a position.
TEST(Units, TheClassLibraryServesScripts) {
    TFarStream far;
    for (const UnitCase& c : kCases) {
        SCOPED_TRACE(c.name);
        std::ostringstream out;
        const TScriptRun run = RunScriptText(
            c.script, out,
            [&far](TPSExec& exec) {
                // Sets a delimiter above the byte range. The wide-delimiter case expects
                // Ord(L.Delimiter) to be 19, the low byte 0x13 of 0x2013.
                RegisterNativeCallable(exec, "WideDelimiter",
                                       [](TStringList* l) { l->SetDelimiter(u'\x2013'); });
                // Lets a script reach FreeNotification through a native routine, although the
                // unit's own member of that name refuses to load.
                RegisterNativeCallable(exec, "Notify",
                                       [](TComponent* a, TComponent* b) { a->FreeNotification(b); });
                // Captures far by reference and hands scripts its address, so every call returns
                // the same stream.
                RegisterNativeCallable(exec, "FarStream", [&far]() -> TStream* { return &far; });
            },
            {"procedure WideDelimiter(L: TStringList);", "procedure Notify(A, B: TComponent);",
             "function FarStream: TStream;"});
        // For a failed compile the loop keeps the last message that starts with "[Error]", with
        // its position. This is why the ItemClass case expects a full message.
        std::string error = run.Error;
        if (!run.Compiled)
            for (const std::string& m : run.Messages)
                if (m.rfind("[Error]", 0) == 0) error = m;
        // Run errors of a compiled script that start with "(" lose their "(row:col): " prefix, so
        // table entries hold only the message text.
        const size_t place = error.find("): ");
        if (run.Compiled && place != std::string::npos && error[0] == '(') error = error.substr(place + 3);
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(out.str(), c.out);
    }
    // The script's -1 reaches Seek as the 64-bit value -1, not as a large unsigned offset.
    EXPECT_EQ(far.asked, std::vector<int64_t>{-1}) << "the position the script wrote, sign-extended";
}

// Property reads and writes of host objects, and methods with var parameters, in the loops jobs
// run them in: results as the list gives them, and a failing call reported with the row and column
// of its statement.
TEST(Units, HostPropertiesAndTheirFailuresInPlace) {
    // Each case gives a name, the statements to append, the expected output and the expected run
    // error with its position.
    const struct {
        const char* name;
        const char* body;  // the main block's statements, from its third line
        const char* out;
        const char* error;
    } cases[] = {
        {"reads and writes in a loop",
         "for i := 0 to L.Count - 1 do L[i] := L[i] + IntToStr(Length(L.Strings[i]));\n"
         "Print(L.CommaText);",
         "b1,a1,c1\n", ""},
        {"a var parameter of a method",
         "L.Sorted := True; if L.Find('C', i) then Print(IntToStr(i));\n"
         "if not L.Find('bb', i) then Print(IntToStr(i));",
         "2\n2\n", ""},
        {"a read beyond the lines", "i := 1;\n  i := Length(L[i + 4]);", "",
         "(4:3): Exception: List index out of bounds (5)"},
        {"a write beyond the lines", "i := 1;\n    L.Strings[3] := 'x';", "",
         "(4:5): Exception: List index out of bounds (3)"},
        {"a read of nil", "L := nil;\n  i := L.Count;", "", "(4:3): Could not call proc"},
        {"a write of nil", "L := nil;\n  L[0] := 'x';", "", "(4:3): Could not call proc"},
        {"a read of a freed list", "L.Free;\n  i := L.Count;", "",
         "(4:3): Exception: Object reference to no live object"},
        {"a write to a freed list", "L.Free;\n  L[0] := 'x';", "",
         "(4:3): Exception: Object reference to no live object"},
    };
    // Every body runs after a two-line header that fills L with b, a and c. A body's second line
    // is therefore row 4, and its column follows the body's indentation. For example, i := 1 makes
    // L[i + 4] read index 5. A sorted list a, b, c finds "C" at 2, and "bb" fails with 2 as its
    // insert position.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::ostringstream out;
        const std::string script = std::string("var L: TStringList; i: Integer;\n") +
                                   "begin L := TStringList.Create; L.Add('b'); L.Add('a'); L.Add('c');\n" +
                                   c.body + "\nend.";
        const TScriptRun run = RunScriptText(script, out);
        ASSERT_TRUE(run.Compiled);
        // Unlike the first test, the run error is compared with its row and column intact.
        EXPECT_EQ(run.Error, c.error);
        EXPECT_EQ(out.str(), c.out);
    }
}

// The script host registers std, classes and dateutils through its plug-ins and again itself. The
// second registration adds no copies, streams left out the first time are added, and the container
// holds what the repeated registration left in it: the date routines as host procedures of the
// script, in table order.
TEST(Units, AUnitRegisteredAgainInACompileAddsOnlyWhatWasLeftOut) {
    TPSPascalCompiler compiler;
    size_t membersOnce = 0, membersAfter = 0;
    bool streamsAfter = false;
    // Registers dateutils, std and classes without streams, then the job units, which register
    // them all again. The TComponent member count is taken before and after the second pass.
    compiler.OnUses = [&](TPSPascalCompiler& c, const std::string&) {
        CompileImportDateUtils(c);
        CompileImportStd(c);
        CompileImportClasses(c, false);
        membersOnce = c.FindClass("TComponent")->Count();
        CompileImportJobUnits(c);
        membersAfter = c.FindClass("TComponent")->Count();
        streamsAfter = c.FindClass("TMemoryStream") != nullptr;
        return true;
    };
    ASSERT_TRUE(compiler.Compile("begin end."));
    // Equal counts mean the second registration added no duplicate members, while TMemoryStream
    // appears only after it.
    EXPECT_EQ(membersAfter, membersOnce);
    EXPECT_TRUE(streamsAfter);

    std::string bytes, error;
    // The compiled bytes are parsed back into a container; error holds the reason if the parse
    // fails.
    ASSERT_TRUE(compiler.GetOutput(bytes));
    Container container;
    ASSERT_TRUE(ReadContainer(bytes, container, error)) << error;
    std::vector<std::string> hostProcs, dateRoutines;
    // Collects the external procedures in container order. They are compared with the dateutils
    // table's routine rows in order, upper-cased through TUpperName. This fails if any other
    // unit's routine, or a second copy, became a host procedure.
    for (const ContainerProc& p : container.procs)
        if (p.external) hostProcs.push_back(p.name);
    for (const units::TImportRow& row : units::kDateUtilsUnit.Rows)
        if (row.Kind == units::TRowKind::Routine)
            dateRoutines.emplace_back(TUpperName(units::DeclaredName(row.Text)).View());
    EXPECT_EQ(hostProcs, dateRoutines);
}

// The same on the run side: the members are bound once, and streams left out the first time are
// bound the second.
TEST(Units, AUnitBoundAgainOnARegistryAddsOnlyWhatWasLeftOut) {
    // The run side of the same check: false leaves streams unbound, and the job units then bind
    // them and add stream members to TStrings.
    TPSExec exec;
    TPSRuntimeClassImporter ri;
    ExecImportStd(ri);
    ExecImportClasses(ri, false);
    const size_t membersOnce = ri.FindClass("TStrings")->FClassItems().size();
    EXPECT_EQ(ri.FindClass("TMemoryStream"), nullptr);
    ExecImportJobUnits(exec, ri);
    EXPECT_NE(ri.FindClass("TMemoryStream"), nullptr);
    const size_t membersAfter = ri.FindClass("TStrings")->FClassItems().size();
    EXPECT_GT(membersAfter, membersOnce) << "the stream members of TStrings";
    // A third binding pass must leave the TStrings member count unchanged.
    ExecImportJobUnits(exec, ri);
    EXPECT_EQ(ri.FindClass("TStrings")->FClassItems().size(), membersAfter);
}

}  // namespace
}  // namespace tv::script

namespace tv::script {
namespace {

// Reads the whole file as raw bytes with no newline translation; a file that cannot be opened
// gives an empty string.
std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Lists are written as Windows-1252 with CR LF and read by the byte-order mark, else as UTF-8 when the
// bytes are valid UTF-8, else as Windows-1252.
TEST(Units, ListFilesAreWindows1252WithCrLf) {
    // The directory name includes the process id, so concurrent test runs do not share files.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("tv_units_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string out = (dir / "out.txt").string(), in = (dir / "in.txt").string();
    {
        std::ofstream f(in, std::ios::binary);
        // The input starts with the UTF-8 byte-order mark and has two LF-terminated lines.
        f << "\xEF\xBB\xBF"
          << "gr\xC3\xBC\xC3\x9F\nzwei\n";
    }
    std::ostringstream printed;
    // The script saves a two-line list to out, then loads in and prints its first line and count.
    // The paths are placed inside a quoted script literal.
    const TScriptRun run = RunScriptText(
        "var L: TStringList; begin L := TStringList.Create; L.Add('\xC3\xA4'); L.Add('b'); L.SaveToFile('" +
            out + "'); L.LoadFromFile('" + in + "'); Print(L[0] + ' ' + IntToStr(L.Count)); L.Free; end.",
        printed);
    EXPECT_TRUE(run.Ran) << run.Error;
    // The saved file holds one byte for the non-ASCII character, and each line ends in CR LF.
    EXPECT_EQ(ReadBytes(out), "\xE4\r\nb\r\n");
    // The loaded text is decoded by its byte-order mark, which is not part of the first line, and
    // printed as UTF-8 bytes with a count of 2.
    EXPECT_EQ(printed.str(), "gr\xC3\xBC\xC3\x9F 2\n");
    // EXPECT failures do not end the test, so the directory is still removed after any failed
    // expectation above.
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace tv::script
