// A string built one piece at a time, each piece first held in a variable.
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
  s, t: string;
  i, r, total: Integer;
begin
  total := 0;
  for r := 1 to 10 do
  begin
    s := '';
    for i := 1 to 60000 do
    begin
      t := IntToStr(i mod 10);
      s := s + t;
    end;
    total := total + Length(s) + Ord(s[r * 100]);
  end;
  Emit(IntToStr(total));
end.
