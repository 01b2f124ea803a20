// Reference numbers checked as a payment file's reader checks them: each character classified by a
// case over characters, the Luhn digit of a payment reference and the mod 97 check of an account
// number computed on the way, and the verdict, an enumeration, counted by a case over it.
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
  TVerdict = (vGood, vBadChar, vBadLength, vBadLuhn, vBadMod97);

const
  Alphabet = '0123456789012345678901234567890123456789ABCDEFGHKLMNPRSTXZ- /';

// A reference of digits (blanks and dashes allowed between them) whose last digit is Luhn's.
function LuhnVerdict(const ref: string): TVerdict;
var
  i, digits, sum, d: Integer;
  double: Boolean;
begin
  digits := 0;
  sum := 0;
  double := False;
  for i := Length(ref) downto 1 do
  begin
    case ref[i] of
      '0'..'9':
        begin
          d := Ord(ref[i]) - Ord('0');
          if double then
          begin
            d := d * 2;
            if d > 9 then d := d - 9;
          end;
          sum := sum + d;
          double := not double;
          digits := digits + 1;
        end;
      ' ', '-':
        ;
    else
      begin
        Result := vBadChar;
        Exit;
      end;
    end;
  end;
  if (digits < 2) or (digits > 25) then Result := vBadLength
  else if sum mod 10 <> 0 then Result := vBadLuhn
  else Result := vGood;
end;

// An account number of letters and digits: its first four characters moved to its end, letters
// counted as 10 to 35, and the whole read as a number must leave 1 divided by 97.
function Mod97Verdict(const account: string): TVerdict;
var
  i, k, rest: Integer;
  c: Char;
begin
  if Length(account) < 8 then
  begin
    Result := vBadLength;
    Exit;
  end;
  rest := 0;
  for k := 0 to Length(account) - 1 do
  begin
    i := (k + 4) mod Length(account) + 1;
    c := account[i];
    case c of
      '0'..'9': rest := (rest * 10 + Ord(c) - Ord('0')) mod 97;
      'A'..'Z': rest := (rest * 100 + Ord(c) - Ord('A') + 10) mod 97;
      ' ': ;
    else
      begin
        Result := vBadChar;
        Exit;
      end;
    end;
  end;
  if rest = 1 then Result := vGood else Result := vBadMod97;
end;

var
  counts: array[0..4] of Integer;
  v: TVerdict;
  ref: string;
  i, k, len, seed, weight: Integer;
  text: string;
begin
  for v := vGood to vBadMod97 do counts[Ord(v)] := 0;
  seed := 2024;
  for i := 1 to 40000 do
  begin
    seed := (seed * 1103515245 + 12345) and $7FFFFFFF;
    len := 6 + (seed shr 9) mod 18;
    ref := '';
    for k := 1 to len do
    begin
      seed := (seed * 1103515245 + 12345) and $7FFFFFFF;
      if (seed shr 12) mod 50 = 0 then ref := ref + Alphabet[41 + (seed shr 4) mod 21]
      else ref := ref + Alphabet[1 + (seed shr 4) mod 40];
    end;
    v := LuhnVerdict(ref);
    counts[Ord(v)] := counts[Ord(v)] + 1;
    v := Mod97Verdict(ref);
    counts[Ord(v)] := counts[Ord(v)] + 1;
  end;
  weight := 0;
  for v := vGood to vBadMod97 do
    case v of
      vGood: weight := weight + counts[Ord(v)] * 7;
      vBadChar, vBadLength: weight := weight + counts[Ord(v)] * 3;
    else
      weight := weight + counts[Ord(v)];
    end;
  text := '';
  for v := vGood to vBadMod97 do text := text + ' ' + IntToStr(counts[Ord(v)]);
  Emit('verdicts' + text + ' weight ' + IntToStr(weight) + ' ' + IntToStr(Ord(LuhnVerdict('7992 7398 713'))) +
    IntToStr(Ord(Mod97Verdict('GB82 WEST 1234 5698 7654 32'))));
end.
