// Word frequencies of a generated text: its lines kept in an array grown by doubling, the words cut out
// character by character and counted in an open hash table of records that doubles as it fills, then
// the two most frequent picked out.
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

type
  TWordCount = record
    Word: string;
    Count: Integer;
  end;

var
  Slots: array of TWordCount;
  Used: Integer;

function HashOf(const word: string): Integer;
var
  i: Integer;
begin
  Result := 0;
  for i := 1 to Length(word) do
    Result := (Result * 31 + Ord(word[i])) and $FFFFFF;
end;

procedure Grow; forward;

procedure CountWord(const word: string; times: Integer);
var
  i: Integer;
begin
  if (Used + 1) * 4 > Length(Slots) * 3 then Grow;
  i := HashOf(word) mod Length(Slots);
  while (Slots[i].Count > 0) and (Slots[i].Word <> word) do
  begin
    i := i + 1;
    if i = Length(Slots) then i := 0;
  end;
  if Slots[i].Count = 0 then
  begin
    Slots[i].Word := word;
    Used := Used + 1;
  end;
  Slots[i].Count := Slots[i].Count + times;
end;

procedure Grow;
var
  old: array of TWordCount;
  i: Integer;
begin
  old := Slots;
  SetLength(Slots, 0);
  SetLength(Slots, Length(old) * 2);
  Used := 0;
  for i := 0 to Length(old) - 1 do
    if old[i].Count > 0 then CountWord(old[i].Word, old[i].Count);
end;

// Whether slot i comes before slot other (none when -1) among the most frequent: the higher count first,
// then the word first in order.
function Ahead(i, other: Integer): Boolean;
begin
  if other < 0 then
    Result := True
  else if Slots[i].Count <> Slots[other].Count then
    Result := Slots[i].Count > Slots[other].Count
  else
    Result := Slots[i].Word < Slots[other].Word;
end;

var
  syllables: array[0..11] of string;
  lines: array of string;
  line, word: string;
  i, j, k, start, lineCount, words, seed, best, second, distinct, letters: Integer;
  c: Char;
begin
  syllables[0] := 'ka'; syllables[1] := 'lo'; syllables[2] := 'mi'; syllables[3] := 'sten';
  syllables[4] := 'ber'; syllables[5] := 'ga'; syllables[6] := 'ny'; syllables[7] := 'holm';
  syllables[8] := 'ri'; syllables[9] := 'e'; syllables[10] := 'dal'; syllables[11] := 'sund';
  seed := 5;
  lineCount := 0;
  line := '';
  for i := 1 to 30000 do
  begin
    seed := (seed * 1103515245 + 12345) and $7FFFFFFF;
    word := '';
    k := (seed div 65536) mod 3 + 1;
    for j := 1 to k do
    begin
      seed := (seed * 1103515245 + 12345) and $7FFFFFFF;
      word := word + syllables[(seed div 65536) mod 12];
    end;
    if i mod 9 = 0 then word := word + ',' else if i mod 13 = 0 then word := word + '.';
    line := line + word + ' ';
    if i mod 17 = 0 then
    begin
      if lineCount = Length(lines) then SetLength(lines, lineCount * 2 + 4);
      lines[lineCount] := line;
      lineCount := lineCount + 1;
      line := '';
    end;
  end;
  SetLength(Slots, 8);
  Used := 0;
  words := 0;
  letters := 0;
  for k := 1 to 8 do
    for j := 0 to lineCount - 1 do
    begin
      line := lines[j];
      i := 1;
      while i <= Length(line) do
      begin
        c := line[i];
        if (c >= 'a') and (c <= 'z') then
        begin
          start := i;
          while i <= Length(line) do
          begin
            c := line[i];
            if (c < 'a') or (c > 'z') then Break;
            i := i + 1;
          end;
          word := Copy(line, start, i - start);
          letters := letters + Length(word);
          CountWord(word, 1);
          words := words + 1;
        end
        else
          i := i + 1;
      end;
    end;
  best := -1;
  second := -1;
  distinct := 0;
  for i := 0 to Length(Slots) - 1 do
    if Slots[i].Count > 0 then
    begin
      distinct := distinct + 1;
      if Ahead(i, best) then
      begin
        second := best;
        best := i;
      end
      else if Ahead(i, second) then
        second := i;
    end;
  Emit('lines ' + IntToStr(lineCount) + ' words ' + IntToStr(words) + ' letters ' + IntToStr(letters) + ' distinct ' +
    IntToStr(distinct) + ' slots ' + IntToStr(Length(Slots)) + ' first ' + Slots[best].Word + ' ' +
    IntToStr(Slots[best].Count) + ' second ' + Slots[second].Word + ' ' + IntToStr(Slots[second].Count));
end.
