// Invoice lines written as delimited text, then cut apart again: fields found by Pos and taken by
// Copy, text removed by Delete, thousands separators put in by Insert, amounts read back by
// StrToInt and written by a function that returns the formatted amount.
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

// Whole crowns with a blank between each group of three digits, a comma and two digits of ore.
function AmountText(ore: Integer): string;
var
  crowns: string;
  at: Integer;
begin
  crowns := IntToStr(ore div 100);
  at := Length(crowns) - 3;
  while at > 0 do
  begin
    Insert(' ', crowns, at + 1);
    at := at - 3;
  end;
  Result := crowns + ',' + PadZ(IntToStr(ore mod 100), 2);
end;

// The amount of a text AmountText wrote, in ore.
function AmountOf(text: string): Integer;
var
  at: Integer;
begin
  at := Pos(' ', text);
  while at > 0 do
  begin
    Delete(text, at, 1);
    at := Pos(' ', text);
  end;
  at := Pos(',', text);
  Result := StrToInt(Copy(text, 1, at - 1)) * 100 + StrToInt(Copy(text, at + 1, 2));
end;

var
  line, rest, field, customer, longest: string;
  i, seed, ore, total, fields, column, separators, at, pass: Integer;
begin
  total := 0;
  fields := 0;
  separators := 0;
  longest := '';
  for pass := 1 to 5 do
  begin
    seed := 17 + pass;
    for i := 1 to 12000 do
    begin
      seed := (seed * 1103515245 + 12345) and $7FFFFFFF;
      ore := (seed shr 3) mod 250000000;
      customer := 'Kund ' + IntToStr(1000 + (seed shr 5) mod 900);
      line := 'F' + PadZ(IntToStr(i), 7) + ';' + customer + ';' + AmountText(ore) + ';SEK;' + UpperCase(customer);
      // Cut the fields off the front one by one.
      rest := line;
      column := 0;
      at := Pos(';', rest);
      while at > 0 do
      begin
        field := Copy(rest, 1, at - 1);
        Delete(rest, 1, at);
        fields := fields + 1;
        column := column + 1;
        if column = 3 then
        begin
          total := (total + AmountOf(field) mod 1000000) mod 1000000007;
          if AmountOf(field) <> ore then total := total + 1;
        end;
        at := Pos(';', rest);
      end;
      if Length(rest) > Length(longest) then longest := rest;
      at := Pos(' ', line);
      while at > 0 do
      begin
        separators := separators + 1;
        line := Copy(line, at + 1, Length(line));
        at := Pos(' ', line);
      end;
    end;
  end;
  Emit('fields ' + IntToStr(fields) + ' total ' + IntToStr(total) + ' blanks ' + IntToStr(separators) + ' ' + longest +
    ' ' + AmountText(123456789));
end.
