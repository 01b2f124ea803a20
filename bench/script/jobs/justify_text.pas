// A letter's text set in justified lines as a report writer sets it: words cut out of the text
// character by character, gathered while they fit the width, and each full line written character
// by character into a line of blanks, the spare blanks spread over its gaps from the left.
procedure Emit(const s: string);
var
  l: TStringList;
begin
  l := TStringList.Create;
  try
    l.Text := s;
    l.SaveToFile('result.txt');
  finally
    l.Free;
  end;
end;

const
  Width = 64;

var
  Words: array[0..63] of string;
  WordCount, Used, Lines, Checksum, Widened: Integer;

// The full line of the words gathered: a line of blanks with each word's characters written in.
function Justified: string;
var
  gaps, spare, w, k, at, extra: Integer;
  word: string;
begin
  Result := StringOfChar(' ', Width);
  gaps := WordCount - 1;
  spare := Width - Used;
  at := 1;
  for w := 0 to WordCount - 1 do
  begin
    word := Words[w];
    for k := 1 to Length(word) do
      Result[at + k - 1] := word[k];
    at := at + Length(word) + 1;
    if (gaps > 0) and (w < gaps) then
    begin
      extra := spare div gaps;
      if w < spare mod gaps then extra := extra + 1;
      at := at + extra;
    end;
  end;
  if spare > 0 then Widened := Widened + 1;
end;

procedure TakeLine(const line: string);
var
  i: Integer;
begin
  Lines := Lines + 1;
  for i := 1 to Length(line) do
    if line[i] <> ' ' then Checksum := (Checksum + Ord(line[i]) * i) mod 1000000007;
end;

procedure AddWord(const word: string);
begin
  if (WordCount > 0) and (Used + 1 + Length(word) > Width) then
  begin
    TakeLine(Justified);
    WordCount := 0;
  end;
  if WordCount = 0 then Used := Length(word) else Used := Used + 1 + Length(word);
  Words[WordCount] := word;
  WordCount := WordCount + 1;
end;

const
  Syllables = 'fakturabetalningkundreskontraverifikationmomsredovisning';

var
  text, word: string;
  i, k, start, seed, pass: Integer;
  inWord: Boolean;
begin
  Lines := 0;
  Checksum := 0;
  Widened := 0;
  seed := 11;
  for pass := 1 to 25 do
  begin
    text := '';
    for i := 1 to 3000 do
    begin
      seed := (seed * 1103515245 + 12345) and $7FFFFFFF;
      k := 1 + (seed shr 8) mod 50;
      text := text + Copy(Syllables, k, 2 + (seed shr 3) mod 9);
      if (seed shr 16) mod 7 = 0 then text := text + ', ' else text := text + ' ';
      if (seed shr 20) mod 23 = 0 then text := text + '  ';
    end;
    WordCount := 0;
    Used := 0;
    // Both conditions of an "and" are evaluated, so the end of the text is a flag of its own.
    i := 1;
    while i <= Length(text) do
    begin
      inWord := False;
      while (i <= Length(text)) and not inWord do
        if text[i] = ' ' then i := i + 1 else inWord := True;
      start := i;
      while (i <= Length(text)) and inWord do
        if text[i] <> ' ' then i := i + 1 else inWord := False;
      if i > start then
      begin
        word := Copy(text, start, i - start);
        AddWord(word);
      end;
    end;
    // The last line as it stands, its words one blank apart.
    if WordCount > 0 then
    begin
      word := Words[0];
      for k := 1 to WordCount - 1 do word := word + ' ' + Words[k];
      TakeLine(word);
    end;
  end;
  Emit('lines ' + IntToStr(Lines) + ' widened ' + IntToStr(Widened) + ' checksum ' + IntToStr(Checksum));
end.
