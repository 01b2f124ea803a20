// Text taken apart and put together by the built-in string routines.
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
  s, t, u: string;
  i, p, q, n, k, p2: Integer;
begin
  n := 0;
  k := 0;
  p2 := 0;
  for i := 1 to 150000 do
  begin
    s := '  Item-' + IntToStr(i) + '-' + UpperCase('abc' + IntToStr(i mod 10)) + '  ';
    t := Trim(s);
    p := Pos('-', t);
    u := Copy(t, p + 1, Length(t) - p);
    q := Pos('-', u);
    n := n + StrToInt(Copy(u, 1, q - 1)) mod 1000;
    k := k + Length(LowerCase(u));
    p2 := p2 + Pos('C', s);
  end;
  Emit('n ' + IntToStr(n) + ' k ' + IntToStr(k) + ' p ' + IntToStr(p2));
end.
