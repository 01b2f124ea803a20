// Characters sorted into classes by sets of characters, the classes kept in a set of an enumeration.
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
  TKind = (kLetter, kDigit, kSpace, kPunct, kOther);

var
  text: string;
  c: Char;
  k, last: TKind;
  seen: set of TKind;
  letters, digits, spaces, punct: set of Char;
  counts: array[0..4] of Integer;
  i, n, pass, changes, mixed: Integer;
begin
  // Set constructors take no ranges here: every character is named.
  letters := ['a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j', 'k', 'l', 'm',
    'n', 'o', 'p', 'q', 'r', 's', 't', 'u', 'v', 'w', 'x', 'y', 'z',
    'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M',
    'N', 'O', 'P', 'Q', 'R', 'S', 'T', 'U', 'V', 'W', 'X', 'Y', 'Z', '_'];
  digits := ['0', '1', '2', '3', '4', '5', '6', '7', '8', '9'];
  spaces := [' ', #9, #13, #10];
  punct := ['.', ',', ';', ':', '(', ')'];
  text := '';
  for i := 1 to 300 do
    text := text + 'Order ' + IntToStr(i) + ': (item_' + IntToStr(i mod 13) + ', qty ' + IntToStr(i mod 9) +
      ') -> total = ' + IntToStr(i * 7) + '.50 kr;' + #13#10;
  n := Length(text);
  for i := 0 to 4 do counts[i] := 0;
  changes := 0;
  mixed := 0;
  for pass := 1 to 90 do
  begin
    seen := [];
    last := kOther;
    for i := 1 to n do
    begin
      c := text[i];
      if c in letters then k := kLetter
      else if c in digits then k := kDigit
      else if c in spaces then k := kSpace
      else if c in punct then k := kPunct
      else k := kOther;
      counts[Ord(k)] := counts[Ord(k)] + 1;
      Include(seen, k);
      if k <> last then changes := changes + 1;
      last := k;
      if (seen * [kLetter, kDigit, kOther]) = [kLetter, kDigit] then mixed := mixed + 1;
    end;
  end;
  Emit('letters ' + IntToStr(counts[0]) + ' digits ' + IntToStr(counts[1]) + ' spaces ' + IntToStr(counts[2]) +
    ' punct ' + IntToStr(counts[3]) + ' other ' + IntToStr(counts[4]) + ' changes ' + IntToStr(changes) +
    ' mixed ' + IntToStr(mixed));
end.
