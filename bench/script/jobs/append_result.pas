// A string built from a function's results, one piece at a time.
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
  s: string;
  i, r, total: Integer;
begin
  total := 0;
  for r := 1 to 10 do
  begin
    s := '';
    for i := 1 to 60000 do
      s := s + IntToStr(i mod 10);
    total := total + Length(s) + Ord(s[r * 100]);
  end;
  Emit(IntToStr(total));
end.
