var
  i, p, n, sum, fields: Integer;
  line, rest, field: string;
begin
  sum := 0;
  fields := 0;
  for i := 1 to 250000 do
  begin
    line := IntToStr(i) + ';Artikel ' + IntToStr(i mod 977) + ';' + IntToStr(i * 3 mod 1000) + ';SEK';
    rest := line;
    n := 0;
    while rest <> '' do
    begin
      p := Pos(';', rest);
      if p = 0 then
      begin
        field := rest;
        rest := '';
      end
      else
      begin
        field := Copy(rest, 1, p - 1);
        rest := Copy(rest, p + 1, Length(rest) - p);
      end;
      n := n + 1;
      if n = 3 then sum := sum + StrToInt(field);
    end;
    fields := fields + n;
  end;
  if (sum <> 124875000) or (fields <> 1000000) then
    RaiseException(erCustomError, 'CSV: ' + IntToStr(sum) + ' ' + IntToStr(fields));
end.
