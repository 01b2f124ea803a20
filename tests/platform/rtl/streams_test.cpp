/*
 * Exercises the stream classes through their public members: reading, writing, seeking and
 * resizing memory, file, handle and string streams, and the errors raised when a transfer comes up
 * short or a file cannot be opened. Each test builds its own streams. File tests work in a fresh
 * test::TempDir, so paths never collide and files written in one block can be reopened in the
 * next. A local TWideStream overrides only Seek and SetSize, so the base class's own 32-bit
 * Position32 and Size32 views can be checked over any 64-bit value. The last test looks the
 * classes up by name in the class registry and checks their parents.
 */
#include "platform/rtl/streams.h"

#include "platform/rtl/class_info.h"
#include "platform/rtl/text_file.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace tv {
namespace {

// Reads from the current position to the end. The buffer is sized as Size minus Position, and
// ReadBuffer raises if fewer bytes arrive, so a Size that does not match the stream fails the test
// instead of returning a short string.
std::string ReadAll(TStream& stream) {
    std::string bytes(static_cast<size_t>(stream.Size() - stream.Position()), '\0');
    stream.ReadBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
    return bytes;
}

TEST(Streams, MemoryStreamReadsWritesAndSeeks) {
    TMemoryStream s;
    EXPECT_EQ(s.Write("hello", 5), 5);
    EXPECT_EQ(s.Position(), 5);
    EXPECT_EQ(s.Size(), 5);
    // Seek returns the new position. From the end of 5 bytes, -3 lands at 2, so the next write
    // covers bytes 2 and 3.
    EXPECT_EQ(s.Seek(-3, TSeekOrigin::soEnd), 2);
    EXPECT_EQ(s.Write("LL", 2), 2);  // overwrites in place
    // After the two-byte write the position is 4, so -4 from the current position is 0, the start.
    EXPECT_EQ(s.Seek(-4, TSeekOrigin::soCurrent), 0);
    char buffer[8] = {};
    EXPECT_EQ(s.Read(buffer, 8), 5);  // fewer than asked at the end
    EXPECT_STREQ(buffer, "heLLo");
    // At the end Read returns 0 rather than raising. Only the Buffer variants treat a short
    // transfer as an error.
    EXPECT_EQ(s.Read(buffer, 8), 0);

    s.SetPosition(8);  // past the end: writing fills the gap with zeros
    s.WriteBuffer("!", 1);
    // Bytes 5 to 7 are the zero-filled gap and '!' sits at offset 8, giving 9 bytes in all, so the
    // expected string needs an explicit length.
    EXPECT_EQ(s.Bytes(), std::string("heLLo\0\0\0!", 9));
    s.SetSize(2);  // the position follows a shrinking end
    EXPECT_EQ(s.Position(), 2);
    EXPECT_EQ(s.Bytes(), "he");
}

TEST(Streams, ShortTransfersRaiseTheStreamErrors) {
    TMemoryStream s;
    s.WriteBuffer("abc", 3);
    s.SetPosition(1);
    char buffer[4];
    try {
        // From position 1 only 2 of the 3 bytes remain, so asking ReadBuffer for 4 raises
        // EReadError.
        s.ReadBuffer(buffer, 4);
        FAIL();
    } catch (const EReadError& e) {
        EXPECT_EQ(e.Message, "Stream read error");
    }
    s.SetPosition(-1);  // a position before the start is kept; nothing moves there
    EXPECT_EQ(s.Position(), -1);
    EXPECT_EQ(s.Read(buffer, 1), 0);
    try {
        s.WriteBuffer("x", 1);
        FAIL();
    } catch (const EWriteError& e) {
        EXPECT_EQ(e.Message, "Stream write error");
    }
    // A zero-length ReadBuffer succeeds, but a negative count counts as a failed read rather than
    // being ignored.
    EXPECT_NO_THROW(s.ReadBuffer(buffer, 0));
    EXPECT_THROW(s.ReadBuffer(buffer, -1), EReadError);
}

// A stream that only moves a 64-bit position over a size it claims, to see the script views.
class TWideStream : public TStream {
public:
    // Computes the new position from the chosen origin without clamping, so any 64-bit value,
    // negative ones too, is kept exactly as given.
    int64_t Seek(int64_t offset, TSeekOrigin origin) override {
        int64_t base = origin == TSeekOrigin::soBeginning ? 0 : origin == TSeekOrigin::soCurrent ? pos : size;
        return pos = base + offset;
    }
    void SetSize(int64_t newSize) override { size = newSize; }
    // Public, so the test can set the position directly and check what Size does to it.
    int64_t pos = 0, size = 0;
};

TEST(Streams, ScriptsSeeTheLow32BitsOfPositionAndSize) {
    struct Row {
        int64_t value;
        int32_t seen;
    };
    // Each value is set as both position and size, and seen is its low 32 bits read as a signed
    // int32. For example, 2^32+5 keeps only 5, and -1 stays -1 because all its low bits are set.
    const Row rows[] = {
        {0, 0},
        {0x7FFFFFFF, 0x7FFFFFFF},
        {int64_t(1) << 31, INT32_MIN},  // 2^31 reads as -2147483648
        {(int64_t(1) << 32) + 5, 5},
        {-1, -1},
    };
    for (const auto& r : rows) {
        TWideStream s;
        s.SetPosition(r.value);
        s.SetSize(r.value);
        EXPECT_EQ(s.Position32(), r.seen) << r.value;
        EXPECT_EQ(s.Size32(), r.seen) << r.value;
    }
    TWideStream s;
    s.SetPosition32(-1);  // a written value is sign-extended
    EXPECT_EQ(s.Position(), -1);
    s.SetSize32(INT32_MIN);
    EXPECT_EQ(s.Size(), INT32_MIN);
    // Set straight on the field, so the checks below see only the effect of the Size call itself.
    s.pos = 7;
    EXPECT_EQ(s.Size(), INT32_MIN);  // Size leaves the position where it was
    EXPECT_EQ(s.Position(), 7);
}

TEST(Streams, FileStreamModes) {
    test::TempDir dir;
    const std::string path = dir.Path("f.bin");
    {
        // fmCreate makes the file. Each block's stream closes at its closing brace, before the
        // next block opens the same path.
        TFileStream create(path, fmCreate);
        create.WriteBuffer("0123456789", 10);
    }
    {
        TFileStream write(path, fmOpenWrite | fmShareExclusive);  // share flags are accepted
        EXPECT_EQ(write.Size(), 10);                              // opening for writing keeps the content
        write.SetPosition(2);
        write.WriteBuffer("ab", 2);
        char c;
        EXPECT_THROW(write.Read(&c, 1), EStreamError);  // not open for reading
    }
    {
        TFileStream read(path, fmOpenRead | fmShareDenyNone);
        // Bytes 2 and 3 were overwritten by the write-mode stream, and the rest of the file was
        // kept.
        EXPECT_EQ(ReadAll(read), "01ab456789");
        EXPECT_THROW(read.WriteBuffer("x", 1), EStreamError);
    }
    {
        TFileStream both(path, fmOpenReadWrite);
        both.SetSize(4);  // cuts the file; the position goes to the new end
        EXPECT_EQ(both.Position(), 4);
        // Written at the new end, position 4, so the file becomes the four kept bytes followed by
        // Z.
        both.WriteBuffer("Z", 1);
    }
    EXPECT_EQ(dir.Read("f.bin"), "01abZ");
    {
        TFileStream again(path, fmCreate);  // fmCreate empties an existing file
        EXPECT_EQ(again.Size(), 0);
    }
}

TEST(Streams, FileStreamFailuresNameTheFileAndTheReason) {
    test::TempDir dir;
    struct Row {
        std::string path;
        uint16_t mode;
        std::string message;
        bool createError;
    };
    // createError selects the exception a row expects: EFCreateError for fmCreate, EFOpenError for
    // the open modes. Each message is a fixed prefix, the quoted path and the system's text for
    // the error, with an empty path giving two bare quotes.
    const Row rows[] = {
        {dir.Path("missing"), fmOpenRead,
         "Kan inte öppna filen \"" + dir.Path("missing") + "\". No such file or directory", false},
        {dir.Path("no/such/folder/f"), fmCreate,
         "Kan inte skapa filen \"" + dir.Path("no/such/folder/f") + "\". No such file or directory", true},
        {dir.Root(), fmOpenRead, "Kan inte öppna filen \"" + dir.Root() + "\". Is a directory", false},
        {"", fmOpenRead, "Kan inte öppna filen \"\". Invalid argument", false},
    };
    for (const auto& r : rows) {
        try {
            TFileStream f(r.path, r.mode);
            // Reached only if the constructor did not throw, which every row expects it to.
            ADD_FAILURE() << r.path;
        } catch (const EFCreateError& e) {
            EXPECT_TRUE(r.createError);
            EXPECT_EQ(e.Message, r.message);
        } catch (const EFOpenError& e) {
            EXPECT_FALSE(r.createError);
            EXPECT_EQ(e.Message, r.message);
        }
    }
}

TEST(Streams, HandleStreamUsesADescriptorItDoesNotOwn) {
    test::TempDir dir;
    // dir.Write returns the path of the file it wrote. The file is opened read-only here, so the
    // stream gets a descriptor it did not open itself.
    int fd = ::open(dir.Write("h.txt", "abc").c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    {
        THandleStream s(fd);
        EXPECT_EQ(s.Handle(), fd);
        EXPECT_EQ(ReadAll(s), "abc");
    }
    EXPECT_EQ(::lseek(fd, 0, SEEK_SET), 0);  // still open after the stream went away
    ::close(fd);
}

TEST(Streams, CopyFromCopiesAPartOrTheWholeSource) {
    TStringStream source("abcdef");
    source.SetPosition(2);
    TMemoryStream target;
    // Copies three bytes from source position 2 and returns the count copied.
    EXPECT_EQ(target.CopyFrom(source, 3), 3);
    EXPECT_EQ(target.Bytes(), "cde");
    EXPECT_EQ(target.CopyFrom(source, 0), 6);  // 0: the whole source from its start
    EXPECT_EQ(target.Bytes(), "cdeabcdef");
    source.SetPosition(5);
    // From position 5 only one byte remains, so asking for 2 raises EReadError.
    EXPECT_THROW(target.CopyFrom(source, 2), EReadError);
}

TEST(Streams, MemoryStreamFilesAndStreams) {
    test::TempDir dir;
    TMemoryStream s;
    // The explicit length keeps the embedded NUL, which must survive the save and load.
    s.WriteBuffer("data\0more", 9);
    s.SaveToFile(dir.Path("m.bin"));
    EXPECT_EQ(dir.Read("m.bin"), std::string("data\0more", 9));

    TMemoryStream loaded;
    loaded.LoadFromFile(dir.Path("m.bin"));
    EXPECT_EQ(loaded.Bytes(), s.Bytes());
    loaded.Clear();
    EXPECT_EQ(loaded.Size(), 0);
    EXPECT_EQ(loaded.Position(), 0);
    s.SetPosition(4);
    loaded.LoadFromStream(s);  // the whole stream, whatever its position
    EXPECT_EQ(loaded.Size(), 9);
    EXPECT_THROW(loaded.LoadFromFile(dir.Path("none")), EFOpenError);
    // A negative size is refused with the general stream error.
    EXPECT_THROW(loaded.SetSize(-1), EStreamError);
}

TEST(Streams, StringStreamHoldsTheTextInItsEncoding) {
    TStringStream ansi("åäö€");
    // Without an encoding argument each of the four characters takes one byte. The UTF-8 stream
    // below needs 9: two each for the three letters and three for the euro sign.
    EXPECT_EQ(ansi.Size(), 4);
    std::string bytes(4, '\0');
    ansi.ReadBuffer(bytes.data(), 4);
    EXPECT_EQ(bytes, "\xE5\xE4\xF6\x80");
    ansi.SetPosition(4);
    ansi.WriteBuffer("!", 1);
    // DataString converts the stored bytes back to text, so the '!' written at offset 4 follows
    // the four characters.
    EXPECT_EQ(ansi.DataString(), "åäö€!");

    TStringStream utf8("åäö€", TextEncoding::Utf8);
    EXPECT_EQ(utf8.Size(), 9);
    EXPECT_EQ(utf8.DataString(), "åäö€");
}

TEST(Streams, StreamClassesAreKnownByNameAndBuildTheirOwnKind) {
    const TClassInfo& memory = FindClass("TMemoryStream");
    // Each class's registry entry points to its parent's class info, so scripts can walk up from
    // TMemoryStream to TStream.
    EXPECT_EQ(memory.Parent(), &TCustomMemoryStream::StaticClassInfo());
    // Construct returns a new object the caller must delete, hence the delete below.
    TObject* built = memory.Construct();
    EXPECT_EQ(built->ClassName(), "TMemoryStream");
    EXPECT_TRUE(TStream::StaticClassInfo().IsInstance(built));
    delete built;
    EXPECT_EQ(FindClass("TFileStream").Parent(), &THandleStream::StaticClassInfo());
    EXPECT_EQ(FindClass("TStringStream").Parent(), &TStream::StaticClassInfo());

    TStream bare;  // the base leaves the transfer to its descendants
    char c;
    try {
        bare.Read(&c, 1);
        FAIL();
    } catch (const EAbstractError& e) {
        EXPECT_EQ(e.Message, kAbstractError);
    }
}

}  // namespace
}  // namespace tv
