// A fixed-width price report written with padding routines and read back field by field, then turned
// into ';'-separated lines that are split again with Pos, Copy and Delete; every value read is checked
// against the one written.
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

function MoneyText(ore: Integer): string;
begin
  Result := IntToStr(ore div 100) + ',' + PadZ(IntToStr(ore mod 100), 2);
end;

function MoneyValue(const text: string): Integer;
var
  comma: Integer;
begin
  comma := Pos(',', text);
  Result := StrToInt(Copy(text, 1, comma - 1)) * 100 + StrToInt(Copy(text, comma + 1, 2));
end;

var
  names: array[0..7] of string;
  line, csv, field, name: string;
  i, round, seed, article, quantity, price, total, mismatches, fields, longest, at: Integer;
begin
  names[0] := 'Skruv M6 rostfri';
  names[1] := 'Mutter';
  names[2] := 'Bricka 8 mm';
  names[3] := 'Gangjarn';
  names[4] := 'Hyllkonsol vit';
  names[5] := 'Spik';
  names[6] := 'Tatningslist 5 m';
  names[7] := 'Lim';
  seed := 11;
  total := 0;
  mismatches := 0;
  fields := 0;
  longest := 0;
  for round := 1 to 6 do
    for i := 1 to 9000 do
    begin
      seed := (seed * 1103515245 + 12345) and $7FFFFFFF;
      article := (seed div 16) mod 1000000;
      name := names[(seed div 65536) mod 8];
      quantity := (seed div 256) mod 500 + 1;
      price := (seed div 4096) mod 250000 + 5;
      line := PadZ(IntToStr(article), 6) + ' ' + PadR(name, 20) + PadL(IntToStr(quantity), 5) +
        PadL(MoneyText(price), 12);
      if Length(line) > longest then longest := Length(line);
      if StrToInt(Copy(line, 1, 6)) <> article then mismatches := mismatches + 1;
      if Trim(Copy(line, 8, 20)) <> name then mismatches := mismatches + 1;
      if StrToInt(Trim(Copy(line, 28, 5))) <> quantity then mismatches := mismatches + 1;
      if MoneyValue(Trim(Copy(line, 33, 12))) <> price then mismatches := mismatches + 1;
      total := (total + quantity * (price mod 1000)) mod 1000000007;
      csv := IntToStr(article) + ';' + UpperCase(name) + ';' + IntToStr(quantity) + ';' + MoneyText(price) + ';SEK';
      while csv <> '' do
      begin
        at := Pos(';', csv);
        if at = 0 then
        begin
          field := csv;
          csv := '';
        end
        else
        begin
          field := Copy(csv, 1, at - 1);
          Delete(csv, 1, at);
        end;
        fields := fields + 1;
        if (fields mod 5 = 2) and (field <> UpperCase(name)) then mismatches := mismatches + 1;
      end;
    end;
  Emit('fields ' + IntToStr(fields) + ' mismatches ' + IntToStr(mismatches) + ' longest ' + IntToStr(longest) +
    ' total ' + IntToStr(total) + ' last ' + line);
end.
