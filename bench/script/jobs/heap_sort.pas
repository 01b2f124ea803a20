// A heap sort of a dynamic array of pseudo-random numbers, then a checked sum over it.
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
  TNumbers = array of Integer;

procedure Sift(a: TNumbers; start, stop: Integer);
var
  root, child, t: Integer;
  done: Boolean;
begin
  root := start;
  done := False;
  while (not done) and (root * 2 + 1 <= stop) do
  begin
    child := root * 2 + 1;
    if child + 1 <= stop then
      if a[child] < a[child + 1] then child := child + 1;
    if a[root] < a[child] then
    begin
      t := a[root];
      a[root] := a[child];
      a[child] := t;
      root := child;
    end
    else
      done := True;
  end;
end;

var
  a: TNumbers;
  i, n, seed, start, stop, t, sorted, check: Integer;
begin
  n := 150000;
  SetLength(a, n);
  seed := 42;
  for i := 0 to n - 1 do
  begin
    seed := (seed * 1103515245 + 12345) and $7FFFFFFF;
    a[i] := seed mod 1000000;
  end;
  for start := (n - 2) div 2 downto 0 do Sift(a, start, n - 1);
  for stop := n - 1 downto 1 do
  begin
    t := a[0];
    a[0] := a[stop];
    a[stop] := t;
    Sift(a, 0, stop - 1);
  end;
  sorted := 1;
  check := 0;
  for i := 1 to n - 1 do
  begin
    if a[i - 1] > a[i] then sorted := 0;
    check := (check * 31 + a[i]) mod 1000003;
  end;
  Emit('sorted ' + IntToStr(sorted) + ' check ' + IntToStr(check) + ' first ' + IntToStr(a[0]) + ' last ' +
    IntToStr(a[n - 1]));
end.
