// CRC-32 checksums of generated order lines, as a transfer log would stamp them: the table built once,
// every step on Cardinal.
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

var
  CrcTable: array[0..255] of Cardinal;

procedure BuildCrcTable;
var
  n, k: Integer;
  c: Cardinal;
begin
  for n := 0 to 255 do
  begin
    c := n;
    for k := 1 to 8 do
      if (c and 1) <> 0 then
        c := $EDB88320 xor (c shr 1)
      else
        c := c shr 1;
    CrcTable[n] := c;
  end;
end;

// Continues the checksum `crc` over the characters of `s` (start with 0).
function UpdateCrc(crc: Cardinal; const s: string): Cardinal;
var
  i: Integer;
begin
  Result := crc xor $FFFFFFFF;
  for i := 1 to Length(s) do
    Result := CrcTable[(Result xor Ord(s[i])) and $FF] xor (Result shr 8);
  Result := Result xor $FFFFFFFF;
end;

var
  lines: array of string;
  i, round, count, zeroLow: Integer;
  fileCrc, lineCrc, mixed: Cardinal;
begin
  BuildCrcTable;
  count := 2000;
  SetLength(lines, count);
  for i := 0 to count - 1 do
    lines[i] := 'ORD' + IntToStr(100000 + i) + ';KUND' + IntToStr(i mod 211) + ';ART-' + IntToStr((i * 37) mod 997) +
      ';' + IntToStr(i mod 17 + 1) + ';' + IntToStr((i * 7919) mod 100000) + ',00;SEK';
  fileCrc := 0;
  mixed := 0;
  zeroLow := 0;
  for round := 1 to 40 do
    for i := 0 to count - 1 do
    begin
      lineCrc := UpdateCrc(0, lines[i]);
      if (lineCrc and $FF) = 0 then zeroLow := zeroLow + 1;
      mixed := (mixed xor lineCrc) + Cardinal(round);
      fileCrc := UpdateCrc(fileCrc, lines[i]);
    end;
  Emit('file ' + IntToStr(fileCrc) + ' mixed ' + IntToStr(mixed) + ' zero low bytes ' + IntToStr(zeroLow) +
    ' check ' + IntToStr(UpdateCrc(0, '123456789')));
end.
